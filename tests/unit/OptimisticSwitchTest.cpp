/*
 * Checks a switch that shows the user's choice at once and later settles on what the outside
 * accepted. The fixture's sender records each value and keeps its callback instead of calling it,
 * so a test decides when and in which order the answers come. answer() gives one of them by its
 * index and then processes the posted events, so the value can be read right after it.
 */
#include "ui/main/OptimisticSwitch.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <deque>

using namespace parlora;

namespace {

// The outside's answers are held until the test gives them, in any order.
class OptimisticSwitchTest : public ::testing::Test
{
protected:
    void answer(size_t sent, bool ok)
    {
        pending.at(sent)(ok);
        QCoreApplication::processEvents();
    }

    // Declared before toggle, whose sender writes to both lists, so they are built before it and
    // destroyed after it.
    std::deque<std::function<void(bool)>> pending;
    QList<bool> sentValues;
    OptimisticSwitch toggle { false, [this](bool on, std::function<void(bool)> done) {
                                 sentValues.append(on);
                                 pending.push_back(std::move(done));
                             } };
};

TEST_F(OptimisticSwitchTest, AChoiceShowsAtOnceAndAFailureGoesBack)
{
    int changes = 0;
    QObject::connect(&toggle, &OptimisticSwitch::valueChanged, [&] { ++changes; });
    toggle.choose(true);
    EXPECT_TRUE(toggle.value());
    EXPECT_EQ(sentValues, QList<bool> { true });
    answer(0, false);
    EXPECT_FALSE(toggle.value());
    // One change for the choice and one for going back after the refusal.
    EXPECT_EQ(changes, 2);

    toggle.choose(false);
    EXPECT_EQ(sentValues.size(), 1) << "nothing to send for the value shown";
}

TEST_F(OptimisticSwitchTest, AValueLoadedAfterTheUsersChoiceNeverOverwritesIt)
{
    toggle.loaded(true);
    EXPECT_TRUE(toggle.value());
    toggle.choose(false);
    toggle.loaded(true);
    EXPECT_FALSE(toggle.value());
    answer(0, true);
    EXPECT_FALSE(toggle.value());
}

TEST_F(OptimisticSwitchTest, OverlappingChoicesEndOnWhatTheOutsideHolds)
{
    struct Case {
        const char *name;
        // The answers to the first choice (on) and the second (off), in the order they arrive.
        std::vector<std::pair<size_t, bool>> answers;
        bool shown;
    } const cases[] = {
        { "both taken", { { 0, true }, { 1, true } }, false },
        { "the later refused after the earlier was taken", { { 0, true }, { 1, false } }, true },
        { "the later refused before the earlier was taken", { { 1, false }, { 0, true } }, true },
        { "the earlier refused late", { { 1, true }, { 0, false } }, false },
        { "both refused", { { 0, false }, { 1, false } }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The indexes in the answers count from zero within a case, so callbacks left from the
        // case before must go first.
        pending.clear();
        OptimisticSwitch overlapping(
            false, [this](bool, std::function<void(bool)> done) { pending.push_back(std::move(done)); });
        overlapping.choose(true);
        overlapping.choose(false);
        for (const auto &[sent, ok] : c.answers)
            answer(sent, ok);
        // With the first taken and the second refused, the outside still holds on, so on is shown
        // although the user chose off last.
        EXPECT_EQ(overlapping.value(), c.shown);
    }
}

} // namespace
