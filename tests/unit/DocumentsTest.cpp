/*
 * Pins down the texts of the terms, privacy and account deletion pages as DocumentView serves them
 * for a page id. The expected titles and headings are written out here, so changing a document's
 * wording or section order means changing these lists too. Sections arrive as variant maps with
 * string keys, which the tests read the way a view would. The tests share no objects; the
 * process-wide default locale is the one thing a test changes, and it is put back.
 */
#include "ui/main/documents/Documents.h"

#include "tests/support/QtPrinters.h"
#include "ui/main/MainPages.h"
#include "ui/main/documents/DocumentView.h"

#include <QLocale>
#include <QVariantMap>

#include <gtest/gtest.h>

using namespace parlora;

namespace {

// A section without a heading adds an empty string instead of being skipped, so it shows up as a
// difference in the list comparison.
QStringList headings(const DocumentView &page)
{
    QStringList list;
    for (const QVariant &section : page.sections())
        list.append(section.toMap().value(QStringLiteral("heading")).toString());
    return list;
}

TEST(DocumentsTest, EachDocumentHasItsTitleAndHeadingsInOrder)
{
    struct Case {
        QString pageId;
        QString title;
        QStringList headings;
    };
    const Case cases[] = {
        { main_pages::terms, "Terms of Service",
            { "1. Who we are", "2. The service", "3. Your account", "4. Free plan and limits", "5. Acceptable use",
                "6. Your content", "7. Third-party services", "8. Accuracy and availability", "9. Disclaimer",
                "10. Limitation of liability", "11. Ending your use", "12. Changes to these terms", "13. Governing law",
                "14. Contact" } },
        { main_pages::privacy, "Privacy Policy",
            { "1. Who we are", "2. What we collect", "3. How we use it", "4. Who processes your data",
                "5. How long we keep it", "6. Your choices", "7. Cookies and local storage", "8. Security",
                "9. Children", "10. Changes and contact" } },
        { main_pages::deleteAccount, "Delete your Parlora account",
            { "Delete it in the app", "Can't sign in?", "What is deleted", "What is kept, and for how long" } },
    };
    for (const auto &c : cases) {
        // The view is built from the id alone and can be read at once, with no loading step in
        // between.
        const DocumentView page(c.pageId);
        EXPECT_EQ(page.title(), c.title) << c.pageId.toStdString();
        EXPECT_EQ(headings(page), c.headings) << c.pageId.toStdString();
        EXPECT_FALSE(page.intro().isEmpty()) << c.pageId.toStdString();
    }
}

TEST(DocumentsTest, PrivacyChoicesEndWithTheLinkToAccountDeletion)
{
    // Index 5 is the sixth section. The heading check that follows tells a moved section apart
    // from a lost link.
    const QVariantMap choices = DocumentView(main_pages::privacy).sections().at(5).toMap();
    EXPECT_EQ(choices.value("heading").toString(), "6. Your choices");
    EXPECT_EQ(choices.value("linkPage").toString(), main_pages::deleteAccount);
    EXPECT_EQ(choices.value("linkLabel").toString(), "How to delete your Parlora account");
}

TEST(DocumentsTest, EverySectionHasTextAndLinksOnlyToDocuments)
{
    for (const QString &pageId : main_pages::documents) {
        for (const QVariant &entry : DocumentView(pageId).sections()) {
            const QVariantMap section = entry.toMap();
            const QString where = pageId + " / " + section.value("heading").toString();
            // Fails when both lists are empty; a section of paragraphs alone or bullets alone is
            // enough.
            EXPECT_FALSE(section.value("paragraphs").toStringList().isEmpty()
                && section.value("bullets").toStringList().isEmpty())
                << where.toStdString();
            const QString linkPage = section.value("linkPage").toString();
            // Comparing the two emptiness flags demands a page and a label together, or neither.
            EXPECT_EQ(linkPage.isEmpty(), section.value("linkLabel").toString().isEmpty()) << where.toStdString();
            if (!linkPage.isEmpty()) {
                EXPECT_NE(findDocument(linkPage), nullptr) << where.toStdString();
            }
        }
    }
}

TEST(DocumentsTest, AllThreeShareOneDateLineInEnglishWhateverTheLocale)
{
    // A default-constructed QLocale copies the current default, which makes restoring it possible.
    // German is a telling choice because it writes the month as "Dezember".
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const QString &pageId : main_pages::documents)
        EXPECT_EQ(DocumentView(pageId).updated(), QString("Last updated: December 16, 2026")) << pageId.toStdString();
    // Later tests in the process would otherwise run in German. The checks above are EXPECTs, so a
    // failed one still reaches this line.
    QLocale::setDefault(before);
}

TEST(DocumentsTest, OtherPageIdsNameNoDocument)
{
    // Ids of other pages, an empty id and a near miss. A view can still be built for them, with
    // empty fields instead of an error.
    for (const QString &pageId : { main_pages::privacySettings, main_pages::record, QString(), QString("Terms") }) {
        EXPECT_EQ(findDocument(pageId), nullptr) << pageId.toStdString();
        const DocumentView page(pageId);
        EXPECT_TRUE(page.title().isEmpty());
        EXPECT_TRUE(page.updated().isEmpty());
        EXPECT_TRUE(page.sections().isEmpty());
    }
}

} // namespace
