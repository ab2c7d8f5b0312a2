#include "platform/engine/system/BoundedJson.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "platform/engine/system/AtomicFile.h"

namespace engine {
namespace {
// Builds the document from nlohmann's SAX events at a fixed cost per event: the parse callback's
// DOM builder rescans the enclosing container after every value, which made a file of many small
// objects quadratic. Depth and duplicate keys are checked here as the events arrive.
template <class J>
class BoundedBuilder {
public:
    using Int = typename J::number_integer_t;
    using Uint = typename J::number_unsigned_t;
    using Float = typename J::number_float_t;
    using Str = typename J::string_t;
    using Bin = typename J::binary_t;

    BoundedBuilder(J& root, int maxDepth) : root_(root), maxDepth_(maxDepth) {}

    bool null() { return Put(nullptr); }
    bool boolean(bool v) { return Put(v); }
    bool number_integer(Int v) { return Put(v); }
    bool number_unsigned(Uint v) { return Put(v); }
    bool number_float(Float v, const Str&) { return Put(v); }
    bool string(Str& v) { return Put(std::move(v)); }
    bool binary(Bin& v) { return Put(J::binary(std::move(v))); }

    bool start_object(std::size_t) { return Open(J::value_t::object); }
    bool start_array(std::size_t) { return Open(J::value_t::array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(Str& k) {
        Level& level = levels_.back();
        auto& members = open_.back()->template get_ref<typename J::object_t&>();
        if constexpr (kOrdered) {
            if (Has(level, members, k)) Duplicate(k);
            if (level.keys) level.keys->insert(k);
            // Uniqueness is settled above: append without the map's own linear search.
            auto& items = static_cast<typename J::object_t::Container&>(members);
            items.emplace_back(std::move(k), J());
            slot_ = &items.back().second;
        } else {
            auto [it, added] = members.try_emplace(std::move(k));
            if (!added) Duplicate(it->first);
            slot_ = &it->second;
            level.key = &it->first;
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        if (e.id / 100 == 1) throw *static_cast<const nlohmann::detail::parse_error*>(&e);
        if (e.id / 100 == 4) throw *static_cast<const nlohmann::detail::out_of_range*>(&e);
        throw std::runtime_error(e.what());
    }

private:
    static constexpr bool kOrdered = std::is_same_v<J, nlohmann::ordered_json>;
    // Past this many members an ordered object's keys are looked up in a set, not scanned.
    static constexpr std::size_t kScanMembers = 16;

    struct Level {
        // The member being filled, for the path in a message: an ordered object's is its last.
        const Str* key = nullptr;
        std::unique_ptr<std::unordered_set<Str>> keys;
    };

    [[noreturn]] void Duplicate(const Str& k) const {
        throw JsonDuplicateKeyError("duplicate key " + Quoted(k) + " in " + Pointer(levels_.size() - 1));
    }
    const Str& CurrentKey(std::size_t depth) const {
        if constexpr (kOrdered)
            return open_[depth]->template get_ref<const typename J::object_t&>().back().first;
        else
            return *levels_[depth].key;
    }

    // Whether an ordered object already names `k`: scanned while small, then through a set.
    bool Has(Level& level, const typename J::object_t& members, const Str& k) {
        if (!level.keys && members.size() > kScanMembers) {
            level.keys = std::make_unique<std::unordered_set<Str>>();
            for (const auto& m : members) level.keys->insert(m.first);
        }
        if (level.keys) return level.keys->count(k) > 0;
        for (const auto& m : members)
            if (m.first == k) return true;
        return false;
    }

    // Where the value goes: the root, the end of the open array, or the member just named.
    template <class V>
    bool Put(V&& v) {
        Place(J(std::forward<V>(v)));
        return true;
    }
    J* Place(J&& v) {
        if (open_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        J* top = open_.back();
        if (top->is_array()) {
            auto& items = top->template get_ref<typename J::array_t&>();
            items.push_back(std::move(v));
            return &items.back();
        }
        *slot_ = std::move(v);
        return slot_;
    }
    bool Open(typename J::value_t type) {
        if (static_cast<int>(open_.size()) >= maxDepth_)
            throw JsonDepthError("nested deeper than " + std::to_string(maxDepth_) + " levels");
        open_.push_back(Place(J(type)));
        levels_.emplace_back();
        return true;
    }
    bool Close() {
        open_.pop_back();
        levels_.pop_back();
        return true;
    }

    static std::string Quoted(const Str& text) {
        return J(text).dump(-1, ' ', false, J::error_handler_t::replace);
    }
    // The open object at `depth` by its JSON pointer, or the top level's.
    std::string Pointer(std::size_t depth) const {
        std::string out;
        for (std::size_t i = 0; i < depth; ++i) {
            out += '/';
            if (open_[i]->is_array()) {
                out += std::to_string(open_[i]->size() - 1);
                continue;
            }
            for (char c : CurrentKey(i)) out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
        }
        return out.empty() ? "the top-level object" : "object " + Quoted(out);
    }

    J& root_;
    int maxDepth_;
    std::vector<J*> open_;
    std::vector<Level> levels_;
    J* slot_ = nullptr;
};

template <class J>
J Parse(std::string_view text, int maxDepth) {
    J root;
    BoundedBuilder<J> builder(root, maxDepth);
    J::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, true);
    return root;
}
}  // namespace

nlohmann::json ParseJson(std::string_view text, int maxDepth) {
    return Parse<nlohmann::json>(text, maxDepth);
}

nlohmann::ordered_json ParseOrderedJson(std::string_view text, int maxDepth) {
    return Parse<nlohmann::ordered_json>(text, maxDepth);
}

nlohmann::json LoadJsonFile(const std::filesystem::path& path, int maxDepth) {
    std::string text, error;
    switch (ReadWholeFile(path, text, &error)) {
        case ReadStatus::Missing:
            throw std::runtime_error("no such file");
        case ReadStatus::Failed:
            throw std::runtime_error(error);
        case ReadStatus::Ok:
            break;
    }
    return ParseJson(text, maxDepth);
}

}  // namespace engine
