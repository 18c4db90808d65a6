#pragma once
#include "core/Variant.h"
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <utility>

// The insertion-ordered keyed dictionary. Reading an absent key yields the empty value and never
// inserts; replacing a value keeps its place; adding a key twice raises 457.
class Dictionary {
public:
    enum class Compare { Binary, Text };   // Text: keys compare without regard to letter case

    explicit Dictionary(Compare compare = Compare::Binary) : compare_(compare) {}
    static std::shared_ptr<Dictionary> create(Compare compare = Compare::Binary)
    {
        return std::make_shared<Dictionary>(compare);
    }

    int Count() const { return static_cast<int>(entries_.size()); }
    bool Exists(const QString& key) const { return index_.contains(normalised(key)); }
    void Add(const QString& key, const Variant& value);   // raises 457 for a key already present
    Variant Item(const QString& key) const;                // empty when absent
    void setItem(const QString& key, const Variant& value); // replaces in place, or appends
    void Remove(const QString& key);                       // absent keys are ignored
    void RemoveAll();

    // Entries in insertion order.
    const QList<std::pair<QString, Variant>>& entries() const { return entries_; }
    QStringList Keys() const;

private:
    QString normalised(const QString& key) const { return compare_ == Compare::Text ? key.toLower() : key; }
    void reindex();

    Compare compare_;
    QList<std::pair<QString, Variant>> entries_;
    QHash<QString, int> index_;
};
