#include "platform/engine/system/BoundedJson.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace engine {
namespace {
// Builds the document from nlohmann's SAX events at a fixed cost per event: the parse callback's
// DOM builder rescans the enclosing container after every value, which made a file of many small
// objects quadratic. Depth and duplicate keys are checked here as the events arrive.
//
// The members of every open container wait on one shared stack and move into their container
// when it closes, sized once: growing each container member by member cost a file of small
// objects most of its allocations, and left slack in every one of them.
template <class J>
class BoundedBuilder {
public:
    using Int = typename J::number_integer_t;
    using Uint = typename J::number_unsigned_t;
    using Float = typename J::number_float_t;
    using Str = typename J::string_t;
    using Bin = typename J::binary_t;

    BoundedBuilder(J& root, const JsonLimits& limits) : root_(root), limits_(limits) {}

    bool null() { return Put(nullptr); }
    bool boolean(bool v) { return Put(v); }
    bool number_integer(Int v) { return Put(v); }
    bool number_unsigned(Uint v) { return Put(v); }
    bool number_float(Float v, const Str&) { return Put(v); }
    bool string(Str& v) { return Put(std::move(v)); }
    bool binary(Bin& v) { return Put(J::binary(std::move(v))); }

    bool start_object(std::size_t) { return Open(false); }
    bool start_array(std::size_t) { return Open(true); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(Str& k) {
        Level& level = levels_.back();
        if (Has(level, k)) Duplicate(k);
        if (level.keys) level.keys->insert(k);
        keys_.push_back(std::move(k));
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        if (e.id / 100 == 1) throw *static_cast<const nlohmann::detail::parse_error*>(&e);
        if (e.id / 100 == 4) throw *static_cast<const nlohmann::detail::out_of_range*>(&e);
        throw std::runtime_error(e.what());
    }

private:
    static constexpr bool kOrdered = std::is_same_v<J, nlohmann::ordered_json>;
    // Past this many members an object's keys are looked up in a set, not scanned.
    static constexpr std::size_t kScanMembers = 16;

    struct Level {
        bool array;
        // Where this container's members start on values_ and, for an object, its keys on keys_.
        std::size_t values;
        std::size_t keys_from;
        std::unique_ptr<std::unordered_set<Str>> keys;
    };

    [[noreturn]] void Duplicate(const Str& k) const {
        throw JsonDuplicateKeyError("duplicate key " + Quoted(k) + " in " + Pointer(levels_.size() - 1));
    }

    // Checked as each value arrives, so a list or a document far past its cap is never held whole.
    void Count() {
        if (++count_ > limits_.maxValues)
            throw JsonSizeError("the document holds more than " + std::to_string(limits_.maxValues) +
                                " values");
        if (levels_.empty()) return;
        const Level& level = levels_.back();
        if (values_.size() - level.values < limits_.maxEntries) return;
        const std::size_t depth = levels_.size() - 1;
        const std::string where =
            depth == 0 ? std::string(level.array ? "the top-level list" : "the top-level object")
                       : std::string(level.array ? "list " : "object ") + Quoted(Path(depth));
        throw JsonSizeError(where + " has more than " + std::to_string(limits_.maxEntries) +
                            (level.array ? " entries" : " members"));
    }

    // Whether the open object already names `k`: scanned while small, then through a set.
    bool Has(Level& level, const Str& k) {
        const auto first = keys_.begin() + static_cast<std::ptrdiff_t>(level.keys_from);
        if (!level.keys && keys_.size() - level.keys_from > kScanMembers)
            level.keys = std::make_unique<std::unordered_set<Str>>(first, keys_.end());
        if (level.keys) return level.keys->count(k) > 0;
        return std::find(first, keys_.end(), k) != keys_.end();
    }

    template <class V>
    bool Put(V&& v) {
        Count();
        Place(J(std::forward<V>(v)));
        return true;
    }
    // A finished value is the root, or waits for its container to close.
    void Place(J&& v) {
        if (levels_.empty()) {
            root_ = std::move(v);
            return;
        }
        values_.push_back(std::move(v));
    }
    bool Open(bool array) {
        Count();
        if (static_cast<int>(levels_.size()) >= limits_.maxDepth)
            throw JsonDepthError("nested deeper than " + std::to_string(limits_.maxDepth) + " levels");
        levels_.push_back(Level{array, values_.size(), keys_.size(), nullptr});
        return true;
    }
    bool Close() {
        const Level& level = levels_.back();
        const auto values = values_.begin() + static_cast<std::ptrdiff_t>(level.values);
        const auto keys = keys_.begin() + static_cast<std::ptrdiff_t>(level.keys_from);
        const auto count = static_cast<std::size_t>(values_.end() - values);
        J out(level.array ? J::value_t::array : J::value_t::object);
        if (level.array) {
            auto& items = out.template get_ref<typename J::array_t&>();
            if (level.values == 0 && values_.capacity() / 2 <= count) {
                // The whole stack is this array's (a file's top-level list): take it rather than
                // hold a copy of a large array beside it.
                items.swap(values_);
                levels_.pop_back();
                Place(std::move(out));
                return true;
            }
            items.reserve(count);
            std::move(values, values_.end(), std::back_inserter(items));
        } else if constexpr (kOrdered) {
            // Keys are known unique: append without the ordered map's own linear search.
            auto& items =
                static_cast<typename J::object_t::Container&>(out.template get_ref<typename J::object_t&>());
            items.reserve(count);
            for (std::size_t i = 0; i < count; ++i)
                items.emplace_back(std::move(keys[i]), std::move(values[i]));
        } else {
            auto& members = out.template get_ref<typename J::object_t&>();
            for (std::size_t i = 0; i < count; ++i) members.emplace(std::move(keys[i]), std::move(values[i]));
        }
        values_.erase(values, values_.end());
        keys_.erase(keys, keys_.end());
        levels_.pop_back();
        Place(std::move(out));
        return true;
    }

    static std::string Quoted(const Str& text) {
        return J(text).dump(-1, ' ', false, J::error_handler_t::replace);
    }
    // The open object at `depth` by its JSON pointer, or the top level's.
    std::string Pointer(std::size_t depth) const {
        const std::string path = Path(depth);
        return path.empty() ? "the top-level object" : "object " + Quoted(path);
    }
    // The JSON pointer of the open container at `depth`. Each enclosing container's current member
    // is the one after those already on the stack below the next.
    std::string Path(std::size_t depth) const {
        std::string out;
        for (std::size_t i = 0; i < depth; ++i) {
            out += '/';
            if (levels_[i].array) {
                out += std::to_string(levels_[i + 1].values - levels_[i].values);
                continue;
            }
            for (char c : keys_[levels_[i + 1].keys_from - 1])
                out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
        }
        return out;
    }

    J& root_;
    JsonLimits limits_;
    std::size_t count_ = 0;
    std::vector<Level> levels_;
    std::vector<J> values_;
    std::vector<Str> keys_;
};

// RapidJSON's reader, about twice as fast as nlohmann's, feeds the same builder. The two
// disagree on a few texts: RapidJSON takes a NUL byte for the end of the text and lets an escaped
// lone low surrogate through, and refuses some that nlohmann takes (a leading byte order mark,
// numbers past its exponent range). Those, and any text the fast pass fails on short of a limit,
// go through nlohmann's parser, whose result and message stand.
template <class J>
class FastEvents {
public:
    using Str = typename J::string_t;
    explicit FastEvents(BoundedBuilder<J>& builder) : builder_(builder) {}

    bool Null() { return builder_.null(); }
    bool Bool(bool v) { return builder_.boolean(v); }
    // Numbers all arrive as their text (RawNumber), converted as nlohmann converts them.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(std::int64_t) { return false; }
    bool Uint64(std::uint64_t) { return false; }
    bool Double(double) { return false; }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        const char* end = text + length;
        if (std::find_if(text, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == end) {
            // An integer past 64 bits becomes a float, as in nlohmann.
            if (*text == '-') {
                typename J::number_integer_t v;
                if (const auto r = std::from_chars(text, end, v); r.ec == std::errc() && r.ptr == end)
                    return builder_.number_integer(v);
            } else {
                typename J::number_unsigned_t v;
                if (const auto r = std::from_chars(text, end, v); r.ec == std::errc() && r.ptr == end)
                    return builder_.number_unsigned(v);
            }
        }
        typename J::number_float_t v;
        const auto r = std::from_chars(text, end, v);
        // Overflow is refused and underflow rounded by nlohmann: either way it decides.
        if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v)) return false;
        return builder_.number_float(v, empty_);
    }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        if (Surrogate(text, length)) return false;
        Str v(text, length);
        return builder_.string(v);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        if (Surrogate(text, length)) return false;
        Str k(text, length);
        return builder_.key(k);
    }
    bool StartObject() { return builder_.start_object(0); }
    bool EndObject(rapidjson::SizeType) { return builder_.end_object(); }
    bool StartArray() { return builder_.start_array(0); }
    bool EndArray(rapidjson::SizeType) { return builder_.end_array(); }

private:
    // A UTF-16 surrogate encoded as UTF-8 (ED A0..BF): RapidJSON refuses it written out, so it came
    // from an escape.
    static bool Surrogate(const char* text, std::size_t length) {
        for (std::size_t i = 0; i + 1 < length; ++i)
            if (static_cast<unsigned char>(text[i]) == 0xED &&
                static_cast<unsigned char>(text[i + 1]) >= 0xA0)
                return true;
        return false;
    }

    BoundedBuilder<J>& builder_;
    const Str empty_;
};

template <class J, unsigned kFlags>
bool ParseFast(std::string_view text, const JsonLimits& limits, J& root) {
    try {
        BoundedBuilder<J> builder(root, limits);
        FastEvents<J> events(builder);
        rapidjson::MemoryStream in(text.data(), text.size());
        rapidjson::Reader reader;
        return !reader
                    .Parse<kFlags | rapidjson::kParseValidateEncodingFlag |
                           rapidjson::kParseNumbersAsStringsFlag>(in, events)
                    .IsError();
    } catch (const JsonLimitError&) {
        // Every text RapidJSON took up to here nlohmann takes too (the texts they disagree on are
        // turned back before the builder sees them), so its pass would stop at the same value with
        // the same words: a file far past a limit is not read twice.
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

template <class J>
bool ParseFast(std::string_view text, const JsonLimits& limits, J& root) {
    if (text.find('\0') != std::string_view::npos) return false;
    // The recursive reader is the faster; the builder stops it at maxDepth, so its stack is
    // bounded only while that limit is modest.
    if (limits.maxDepth <= kMaxJsonDepth)
        return ParseFast<J, rapidjson::kParseDefaultFlags>(text, limits, root);
    return ParseFast<J, rapidjson::kParseIterativeFlag>(text, limits, root);
}

template <class J>
J Parse(std::string_view text, const JsonLimits& limits) {
    J root;
    if (ParseFast(text, limits, root)) return root;
    root = J();
    BoundedBuilder<J> builder(root, limits);
    J::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, true);
    return root;
}
}  // namespace

nlohmann::json ParseJson(std::string_view text, int maxDepth) {
    return Parse<nlohmann::json>(text, JsonLimits{maxDepth});
}

nlohmann::ordered_json ParseOrderedJson(std::string_view text, int maxDepth) {
    return Parse<nlohmann::ordered_json>(text, JsonLimits{maxDepth});
}

nlohmann::json ParseJson(std::string_view text, const JsonLimits& limits) {
    return Parse<nlohmann::json>(text, limits);
}

nlohmann::ordered_json ParseOrderedJson(std::string_view text, const JsonLimits& limits) {
    return Parse<nlohmann::ordered_json>(text, limits);
}

}  // namespace engine
