// Finding the bundle from the executable, and starting the program anew from it.
#include "src/platform/NewCopy.h"

#include "src/platform/BundlePath.h"
#include "tests/support/Await.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace parlora;
using namespace parlora::platform;

namespace {

// The ASSERT in here ends only this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to
// stop the test as well. The permissions come after the content, so a file can end up read-only
// and still be written.
void writeFile(const QString &path, const QByteArray &content, QFile::Permissions permissions)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.setPermissions(permissions);
}

TEST(BundlePath, OnlyAFolderWithTheMarkerIsABundle)
{
    QTemporaryDir base;
    const QString bundle = base.filePath("parlora");
    ASSERT_TRUE(QDir().mkpath(bundle) && QDir().mkpath(base.filePath("usr/bin")));
    ASSERT_NO_FATAL_FAILURE(writeFile(bundle + "/marker", "", QFile::ReadOwner));

    // The marker is an empty file and the executable is never created: the path's folder and a
    // marker in it are enough.
    const auto found = bundlePathOf(bundle + "/parlora", "marker");
    ASSERT_TRUE(found) << found.error().toStdString();
    EXPECT_EQ(found.value(), bundle);

    const QString refusal = "Failed to determine updater package extract path.";
    for (const QString &executable : { base.filePath("usr/bin/parlora"), QString() }) {
        const auto none = bundlePathOf(executable, "marker");
        ASSERT_FALSE(none) << executable.toStdString();
        EXPECT_EQ(none.error(), refusal);
    }
    // Here the marker's name does exist beside the executable, but usr/bin is a folder, so
    // existence alone must not count.
    const auto markerIsAFolder = bundlePathOf(base.filePath("usr/parlora"), "bin");
    ASSERT_FALSE(markerIsAFolder);
    EXPECT_EQ(markerIsAFolder.error(), refusal);
}

TEST(NewCopy, TheBundlesProgramStartsWithTheSameArguments)
{
    QTemporaryDir bundle;
    const QString heard = bundle.filePath("arguments");
    // The script writes its arguments one per line to a .part file and renames it, so once
    // "arguments" exists it is complete and the wait below cannot read half of it.
    ASSERT_NO_FATAL_FAILURE(writeFile(bundle.filePath("parlora"),
        "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.part\" && mv \"$0.part\" \"$(dirname \"$0\")/arguments\"\n",
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // The space would split an argument passed through a shell unquoted, and the ï shows a wrong
    // encoding.
    const QStringList arguments { "--minimized", "two words", "naïve" };
    const auto started = startNewCopy(bundle.path(), arguments);
    ASSERT_TRUE(started) << started.error().toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(heard); }));
    QFile file(heard);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts), arguments);

    QTemporaryDir empty;
    EXPECT_FALSE(startNewCopy(empty.path(), arguments)) << "a bundle without the program";
}

} // namespace
