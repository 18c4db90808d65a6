/*
 * Keeps the entries in a list, in insertion order and with their keys as first written, beside a
 * hash from the normalised key to the list position. Lookups go through the hash, so every change
 * must leave both in step.
 */
#include "core/Dictionary.h"
#include "core/clsError.h"

void Dictionary::Add(const QString& key, const Variant& value)
{
    const QString k = normalised(key);
    // Checked before anything changes, so a refused key leaves the dictionary as it was.
    if (index_.contains(k))
        throw runTimeError(vbErrors::duplicateKey);
    // The size before the append is the new entry's position.
    index_.insert(k, static_cast<int>(entries_.size()));
    entries_.append({key, value});
}

Variant Dictionary::Item(const QString& key) const
{
    const auto it = index_.constFind(normalised(key));
    return it == index_.constEnd() ? Variant() : entries_[*it].second;
}

void Dictionary::setItem(const QString& key, const Variant& value)
{
    const auto it = index_.constFind(normalised(key));
    if (it == index_.constEnd())
        Add(key, value);
    else
        entries_[*it].second = value;
}

void Dictionary::Remove(const QString& key)
{
    const auto it = index_.constFind(normalised(key));
    if (it == index_.constEnd())
        return;
    entries_.removeAt(*it);
    // Removal moves later entries down by one, so their stored positions must be rebuilt.
    reindex();
}

void Dictionary::RemoveAll()
{
    entries_.clear();
    index_.clear();
}

QStringList Dictionary::Keys() const
{
    QStringList keys;
    keys.reserve(entries_.size());
    for (const auto& e : entries_)
        keys.append(e.first);
    return keys;
}

void Dictionary::reindex()
{
    index_.clear();
    for (int i = 0; i < entries_.size(); ++i)
        index_.insert(normalised(entries_[i].first), i);
}
