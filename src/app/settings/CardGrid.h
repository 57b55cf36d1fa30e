#pragma once

#include <QWidget>

#include <functional>
#include <map>
#include <vector>

namespace mirelo {

// A grid of cards in as many columns of 200 to 320 px as fit its width, 10 px apart; a column is
// never narrower than the widest card built needs (then also beyond 320 px), and the grid
// follows a card whose content changes. Cards are keyed: a card keeps its widget (and what the
// user chose on it) while its key stays among the items, and it is built only once its place
// comes into view.
class CardGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumColumn = 200;
    static constexpr int maximumColumn = 320;
    static constexpr int spacing = 10;

    struct Item {
        QString key;
        std::function<QWidget*(QWidget* parent)> make;
        // Brings a card already built up to date with the item; none: nothing to bring.
        std::function<void(QWidget* card)> update;
    };

    explicit CardGrid(QWidget* parent = nullptr);

    void setItems(std::vector<Item> items);
    int itemCount() const { return static_cast<int>(items_.size()); }
    // The card of a key, when it has been built.
    QWidget* card(const QString& key) const;
    int builtCount() const { return static_cast<int>(cards_.size()); }
    int columnCount(int width) const;
    // Builds the cards whose places show now.
    void buildVisible();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* build(int index);
    int rowHeight() const;
    // The narrowest a column may be: 200 px, or what the widest card built needs.
    int narrowestColumn() const;
    QRect slot(int index, int width) const;
    void place();
    void scheduleBuild();

    std::vector<Item> items_;
    std::map<QString, QWidget*> cards_;
    bool buildPending_ = false;
};

}  // namespace mirelo
