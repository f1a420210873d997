/*
 * Tests a registry that holds one shared object per C++ type. manage() registers an object and
 * reports whether it was taken, and get() finds it by type or gives null. The last test has
 * threads register and look up the same types at once.
 */
#include "src/host/state/StateRegistry.h"

#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace parlora::host;

namespace {

struct Pending {
    QString version;
};
struct UpdateItem {
    int id = 0;
};
// Each N makes a separate type, which gives the registry as many keys as a test needs.
template <int N>
struct Slot {
    int value = N;
};

template <int... N>
void manageSlots(StateRegistry &registry, std::integer_sequence<int, N...>)
{
    (registry.manage(std::make_shared<Slot<N>>()), ...);
}

template <int... N>
int sumOfSlots(const StateRegistry &registry, std::integer_sequence<int, N...>)
{
    // A type not yet registered counts as 0, so the sum can be taken while other threads are still
    // registering.
    return ((registry.get<Slot<N>>() ? registry.get<Slot<N>>()->value : 0) + ...);
}

} // namespace

TEST(StateRegistry, YieldsEachRegisteredObjectByItsTypeAndNothingForOthers)
{
    StateRegistry registry;
    EXPECT_EQ(registry.get<Pending>(), nullptr);

    auto pending = std::make_shared<Pending>();
    EXPECT_TRUE(registry.manage(pending));
    EXPECT_EQ(registry.get<Pending>(), pending);
    EXPECT_EQ(registry.get<UpdateItem>(), nullptr);
}

TEST(StateRegistry, KeepsTheFirstObjectOfAType)
{
    StateRegistry registry;
    auto first = std::make_shared<UpdateItem>(UpdateItem { 1 });
    ASSERT_TRUE(registry.manage(first));
    // The refused object is dropped and the first stays in place, so pointers handed out earlier
    // still match the registry.
    EXPECT_FALSE(registry.manage(std::make_shared<UpdateItem>(UpdateItem { 2 })));
    EXPECT_EQ(registry.get<UpdateItem>()->id, 1);
}

TEST(StateRegistry, ServesThreadsThatRegisterAndLookUpAtOnce)
{
    StateRegistry registry;
    constexpr auto slotTypes = std::make_integer_sequence<int, 16> {};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < 4; ++i) {
        // Four threads compete for the same sixteen types, and repeated registrations are simply
        // refused. The registry is captured by reference, so the threads must be joined before it
        // goes away.
        threads.emplace_back(QThread::create([&registry, slotTypes] {
            for (int round = 0; round < 200; ++round) {
                manageSlots(registry, slotTypes);
                (void)sumOfSlots(registry, slotTypes);
            }
        }));
        threads.back()->start();
    }
    for (const auto &thread : threads)
        thread->wait();
    EXPECT_EQ(sumOfSlots(registry, slotTypes), 120); // 0 + 1 + ... + 15, each registered once
}
