#include "app/menubar/library/MarkdownViewerView.h"

namespace mirelo {

MarkdownViewerView::MarkdownViewerView(const platform::foundation::Url& url, bool autoRefresh, QWidget* parent)
    : QWidget(parent), url_(url), autoRefresh_(autoRefresh) {}

}  // namespace mirelo
