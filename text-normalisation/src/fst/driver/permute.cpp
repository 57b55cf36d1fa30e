#include "fst/driver/permute.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace veve::fst::driver {

std::vector<std::vector<Field>> perms(const std::vector<Field>& list) {
    if (list.size() < 2) return {list};
    std::vector<std::vector<Field>> orderings;
    for (size_t i = 0; i < list.size(); ++i) {
        std::vector<Field> rest = list;
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
        for (std::vector<Field>& ordering : perms(rest)) {
            ordering.insert(ordering.begin(), list[i]);
            orderings.push_back(std::move(ordering));
        }
    }
    return orderings;
}

namespace {

// How a field is written: a text or a flag whole, a group around its fields' rendering. The
// sizes are those of what each writes. The marks are views, so that their lengths are known
// where they are appended.
using namespace std::string_view_literals;
void append_text(std::string& to, const std::string& name, const std::string& text) {
    to.append(name).append(": \""sv).append(text).append("\" "sv);
}
void append_flag(std::string& to, const std::string& name) { to.append(name).append(": true "sv); }
void open_group(std::string& to, const std::string& name) { to.append(" "sv).append(name).append(" { "sv); }
void close_group(std::string& to) { to.append(" } "sv); }
size_t text_size(const std::string& name, const std::string& text) { return name.size() + text.size() + 5; }
size_t flag_size(const std::string& name) { return name.size() + 7; }
size_t group_size(const std::string& name, size_t inner) { return name.size() + inner + 7; }

// Each prefix followed by the field's renderings, in place where the field has one.
void extend(std::vector<std::string>& prefixes, const Field& field) {
    if (const auto* text = std::get_if<std::string>(&field.value.value)) {
        for (std::string& prefix : prefixes) {
            prefix.reserve(prefix.size() + text_size(field.name, *text));
            append_text(prefix, field.name, *text);
        }
        return;
    }
    if (std::holds_alternative<Val::Flag>(field.value.value)) {
        for (std::string& prefix : prefixes) append_flag(prefix, field.name);
        return;
    }
    const std::vector<std::string> inner = permute(std::get<std::vector<Field>>(field.value.value));
    const auto append = [&](std::string& to, const std::string& rendering) {
        to.reserve(to.size() + group_size(field.name, rendering.size()));
        open_group(to, field.name);
        to.append(rendering);
        close_group(to);
    };
    if (inner.size() == 1) {
        for (std::string& prefix : prefixes) append(prefix, inner.front());
        return;
    }
    std::vector<std::string> extended;
    extended.reserve(prefixes.size() * inner.size());
    for (const std::string& prefix : prefixes)
        for (const std::string& rendering : inner) append(extended.emplace_back(prefix), rendering);
    prefixes = std::move(extended);
}

bool preserves_order(const std::vector<Field>& fields) {
    return std::any_of(fields.begin(), fields.end(), [](const Field& field) { return field.name == "preserve_order"; });
}

// Whether the list (or the list holding the field alone) has one ordering at every level, so
// one rendering: the one in the given order.
bool renders_once(const Field& field) {
    const auto* group = std::get_if<std::vector<Field>>(&field.value.value);
    if (!group) return true;
    if (group->size() > 1 && !preserves_order(*group)) return false;
    return std::all_of(group->begin(), group->end(), [](const Field& inner) { return renders_once(inner); });
}

bool renders_once(const std::vector<Field>& fields) {
    if (fields.size() > 1 && !preserves_order(fields)) return false;
    return std::all_of(fields.begin(), fields.end(), [](const Field& field) { return renders_once(field); });
}

// The length of the rendering in the given order, and that rendering appended: as extend
// writes it, without the lists of prefixes that several orderings need.
size_t rendering_size(const Field& field);

size_t rendering_size(const std::vector<Field>& fields) {
    size_t size = 0;
    for (const Field& field : fields) size += rendering_size(field);
    return size;
}

size_t rendering_size(const Field& field) {
    if (const auto* text = std::get_if<std::string>(&field.value.value)) return text_size(field.name, *text);
    if (std::holds_alternative<Val::Flag>(field.value.value)) return flag_size(field.name);
    return group_size(field.name, rendering_size(std::get<std::vector<Field>>(field.value.value)));
}

// The rendering in the given order written at `out`, which has room for its rendering_size
// bytes; the end of what was written. Its size is known beforehand, so each piece is copied in
// place with no check of the room left.
char* put_rendering_piece(char* out, std::string_view piece) {
    std::memcpy(out, piece.data(), piece.size());
    return out + piece.size();
}

char* write_rendering(char* out, const std::vector<Field>& fields);

char* write_rendering(char* out, const Field& field) {
    if (const auto* text = std::get_if<std::string>(&field.value.value)) {
        out = put_rendering_piece(out, field.name);
        out = put_rendering_piece(out, ": \"");
        out = put_rendering_piece(out, *text);
        return put_rendering_piece(out, "\" ");
    }
    if (std::holds_alternative<Val::Flag>(field.value.value)) {
        out = put_rendering_piece(out, field.name);
        return put_rendering_piece(out, ": true ");
    }
    out = put_rendering_piece(out, " ");
    out = put_rendering_piece(out, field.name);
    out = put_rendering_piece(out, " { ");
    out = write_rendering(out, std::get<std::vector<Field>>(field.value.value));
    return put_rendering_piece(out, " } ");
}

char* write_rendering(char* out, const std::vector<Field>& fields) {
    for (const Field& field : fields) out = write_rendering(out, field);
    return out;
}

template <class Fields>
std::string rendering_of(const Fields& fields) {
    std::string rendering(rendering_size(fields), '\0');
    write_rendering(rendering.data(), fields);
    return rendering;
}

}  // namespace

std::vector<std::string> permute(const std::vector<Field>& fields) {
    if (renders_once(fields)) {
        std::vector<std::string> one;
        one.push_back(rendering_of(fields));
        return one;
    }
    const bool preserve = preserves_order(fields);
    // The orderings as positions, in lexicographic order: the order perms gives them in.
    std::vector<size_t> order(fields.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::vector<std::string> renderings;
    do {
        std::vector<std::string> prefixes{""};
        for (const size_t i : order) extend(prefixes, fields[i]);
        for (std::string& prefix : prefixes) renderings.push_back(std::move(prefix));
    } while (!preserve && std::next_permutation(order.begin(), order.end()));
    return renderings;
}

std::optional<std::string> only_rendering(const Field& field) {
    if (!renders_once(field)) return std::nullopt;
    return rendering_of(field);
}

}  // namespace veve::fst::driver
