#pragma once
// A dictionary that authored data can fill: at run time an ordinary dictionary (keys in order),
// in a scene, template or data asset a list of entries, each an object with a "key" and a "value"
// read by the key's and the value's own field readers:
//
//   "prices": [{"key": "Sardine", "value": 1.5}, {"key": "Tuna", "value": 4}]
//
// A list keeps every authored key visible (a JSON object would silently keep the last of two
// equal keys). A repeated key, a key or value of the wrong type, or an entry that is not such an
// object is an authoring error naming the entry ("prices[1].key").
#include <map>
#include <string>
#include <type_traits>

#include "platform/core/FieldCodec.h"

namespace Platform {

// Marks the dictionaries for their field reader.
struct SerializableDictionaryTag {};

template <class TKey, class TValue>
class SerializableDictionaryBase : public SerializableDictionaryTag {
public:
    using Key = TKey;
    using Value = TValue;
    using Map = std::map<TKey, TValue>;

    int Count() const { return static_cast<int>(entries_.size()); }
    bool ContainsKey(const TKey& key) const { return entries_.count(key) != 0; }
    // The value under `key` into `out`; false (and `out` untouched) when there is none.
    bool TryGetValue(const TKey& key, TValue& out) const {
        auto it = entries_.find(key);
        if (it == entries_.end()) return false;
        out = it->second;
        return true;
    }
    // Nothing when the key is absent.
    const TValue* Find(const TKey& key) const {
        auto it = entries_.find(key);
        return it == entries_.end() ? nullptr : &it->second;
    }
    // The value under `key`, made (default) when there is none.
    TValue& operator[](const TKey& key) { return entries_[key]; }
    // False, and nothing changed, when the key is present already.
    bool Add(const TKey& key, TValue value) { return entries_.emplace(key, std::move(value)).second; }
    bool Remove(const TKey& key) { return entries_.erase(key) != 0; }
    void Clear() { entries_.clear(); }

    typename Map::iterator begin() { return entries_.begin(); }
    typename Map::iterator end() { return entries_.end(); }
    typename Map::const_iterator begin() const { return entries_.begin(); }
    typename Map::const_iterator end() const { return entries_.end(); }

private:
    // A node-based map: authored references are resolved after the whole file is read and write
    // into the values where they stand.
    Map entries_;
};

template <class D>
struct FieldCodec<D, std::enable_if_t<std::is_base_of_v<SerializableDictionaryTag, D>>> {
    static void Read(const nlohmann::json& j, D& out, LoadContext& ctx) {
        if (!Json::IsArray(j)) ctx.Fail("expected an array of {\"key\": .., \"value\": ..} entries");
        out.Clear();
        const std::string saved = ctx.field;
        const size_t n = Json::Size(j);
        for (size_t i = 0; i < n; ++i) {
            const nlohmann::json& entry = Json::At(j, i);
            const std::string at = saved + "[" + std::to_string(i) + "]";
            if (!Json::IsObject(entry) || Json::Size(entry) != 2 || !Json::Contains(entry, "key") ||
                !Json::Contains(entry, "value")) {
                ctx.field = at;
                ctx.Fail("an entry is an object of a \"key\" and a \"value\"");
            }
            typename D::Key key{};
            ctx.field = at + ".key";
            FieldCodec<typename D::Key>::Read(Json::Member(entry, "key"), key, ctx);
            if (out.ContainsKey(key))
                ctx.Fail("key " + Json::Dump(Json::Member(entry, "key")) + " is given twice");
            ctx.field = at + ".value";
            FieldCodec<typename D::Value>::Read(Json::Member(entry, "value"), out[key], ctx);
            ctx.field = saved;
        }
    }
};

}  // namespace Platform
