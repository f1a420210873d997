/*
 * Turns tab-separated text, one accessible object per line, into nodes and answers questions about
 * them. The nodes stay in line order and the lookups scan from the front, so the first match wins.
 * A lookup hands back a copy of its node, or nullopt when none matches.
 */
#include "tests/e2e/AccessibleTree.h"

#include <algorithm>

namespace parlora::test {

namespace {

QRect rectOf(const QString &field)
{
    // "10,20,300,40" becomes x 10, y 20, width 300, height 40. An empty field splits into one
    // part, not four, and gives an empty rectangle.
    const QStringList numbers = field.split(u',');
    if (numbers.size() != 4)
        return {};
    return { numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt() };
}

} // namespace

AccessibleTree AccessibleTree::parse(const QString &output)
{
    AccessibleTree tree;
    for (const QString &line : output.split(u'\n', Qt::SkipEmptyParts)) {
        // Empty fields are kept, or an object without a name would have its states read as the
        // name. value() gives an empty string past the end, so a short line still makes a node.
        const QStringList fields = line.split(u'\t');
        tree.m_nodes.append({ fields.value(0), fields.value(1), fields.value(2).split(u',', Qt::SkipEmptyParts),
            fields.value(3), fields.value(4), rectOf(fields.value(5)) });
    }
    return tree;
}

QStringList AccessibleTree::shown() const
{
    QStringList described;
    for (const AccessibleNode &node : m_nodes) {
        if (node.has("showing"))
            described << node.described();
    }
    return described;
}

std::optional<AccessibleNode> AccessibleTree::find(const QString &role, const QString &name) const
{
    const auto node = std::find_if(m_nodes.begin(), m_nodes.end(),
        [&](const AccessibleNode &each) { return each.role == role && each.name == name && each.has("showing"); });
    return node == m_nodes.end() ? std::nullopt : std::optional(*node);
}

std::optional<AccessibleNode> AccessibleTree::findAnywhere(const QString &role, const QString &name) const
{
    const auto node = std::find_if(m_nodes.begin(), m_nodes.end(),
        [&](const AccessibleNode &each) { return each.role == role && each.name == name; });
    return node == m_nodes.end() ? std::nullopt : std::optional(*node);
}

std::optional<AccessibleNode> AccessibleTree::focused() const
{
    // Unlike find, this does not ask for "showing".
    const auto node
        = std::find_if(m_nodes.begin(), m_nodes.end(), [](const AccessibleNode &each) { return each.has("focused"); });
    return node == m_nodes.end() ? std::nullopt : std::optional(*node);
}

std::string AccessibleTree::dump() const
{
    QStringList lines;
    for (const AccessibleNode &node : m_nodes)
        lines << node.described() + " [" + node.states.join(',') + "]"
                + (node.text.isEmpty() ? QString() : " \"" + node.text + "\"");
    return lines.join('\n').toStdString();
}

} // namespace parlora::test
