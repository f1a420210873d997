#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

namespace parlora::test {

// One object of an application's accessible tree, as AT-SPI reports it to a screen reader.
struct AccessibleNode {
    QString role;
    QString name;
    QStringList states;
    // What a text field holds; never a password field's.
    QString text;
    // What a screen reader reads after the name: a meter's numbers, a list's chosen option.
    QString description;
    // Where it is on the screen; empty for an object that has no place there.
    QRect extents;

    bool has(const QString &state) const { return states.contains(state); }
    // "role: name", the way a listing shows it.
    QString described() const { return role + ": " + name; }
};

// The lines of tests/support/a11y_tree.py, parents before children.
class AccessibleTree
{
public:
    static AccessibleTree parse(const QString &output);

    // The objects on screen, described, in tree order.
    QStringList shown() const;
    // On screen only.
    std::optional<AccessibleNode> find(const QString &role, const QString &name) const;
    // Also off screen: scrolled out of sight, or hidden.
    std::optional<AccessibleNode> findAnywhere(const QString &role, const QString &name) const;
    std::optional<AccessibleNode> focused() const;
    // Every object with its states, for failure messages.
    std::string dump() const;

private:
    QList<AccessibleNode> m_nodes;
};

} // namespace parlora::test
