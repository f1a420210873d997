/*
 * Loads the pill window's page and puts each text from pillTexts() into the root's status
 * property, then reads back how the label laid it out. A text passes when it isn't elided, takes
 * at most three lines at ten pixels or more, and stays inside the label, which itself stays inside
 * the window.
 */
#include "src/host/windows/WindowLabels.h"
#include "tests/support/PageWindow.h"
#include "tests/support/PillTexts.h"
#include "tests/support/QtPrinters.h"

#include <QFont>
#include <QQuickItem>

#include <gtest/gtest.h>

using namespace parlora;
using namespace parlora::test;

TEST(PillTextFit, EveryTextIsShownWholeInsideThePillAtALegibleSize)
{
    auto pill = PageWindow::open(host::pillWindowLabel);
    ASSERT_TRUE(pill.ok()) << pill.error().toStdString();
    QQuickItem &root = pill.value().root();
    const auto *label = root.findChild<QQuickItem *>("statusText");
    ASSERT_NE(label, nullptr);
    const QRectF window(QPointF(0, 0), pill.value().view().size());

    for (const auto &[name, text] : pillTexts()) {
        SCOPED_TRACE(name.toStdString() + ": " + text.toStdString());
        ASSERT_FALSE(text.isEmpty());
        root.setProperty("status", text);
        // Without this stop, the measurements below could describe the previous text.
        ASSERT_EQ(label->property("text").toString(), text);

        EXPECT_FALSE(label->property("truncated").toBool());
        EXPECT_LE(label->property("lineCount").toInt(), 3);
        EXPECT_GE(label->property("font").value<QFont>().pixelSize(), 10);
        // The painted text can be larger than the item that holds it, so the text is checked
        // against the label and the label against the window.
        const QSizeF content(label->property("contentWidth").toReal(), label->property("contentHeight").toReal());
        EXPECT_LE(content.width(), label->width());
        EXPECT_LE(content.height(), label->height());
        EXPECT_TRUE(window.contains(label->mapRectToScene(QRectF(QPointF(0, 0), label->size()))))
            << "the text box leaves the window";
    }
}
