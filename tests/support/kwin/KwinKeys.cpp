// Presses keys in a KWin Wayland session through KWin's fake-input protocol, as a keyboard would:
// "+29" puts Linux input key 29 down, "-29" lets it up, "~300" waits 300 ms. KWin takes fake input
// only from clients it trusts, or from any with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1.
#include "fake-input-client-protocol.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include <wayland-client.h>

namespace {

org_kde_kwin_fake_input *fakeInput = nullptr;

void announce(void *, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    constexpr uint32_t keyboardVersion = 4;
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= keyboardVersion)
        fakeInput = static_cast<org_kde_kwin_fake_input *>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, keyboardVersion));
}

void withdraw(void *, wl_registry *, uint32_t)
{ }

const wl_registry_listener registryListener { announce, withdraw };

} // namespace

int main(int argc, char **argv)
{
    wl_display *display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "kwin-keys: no Wayland display\n");
        return 1;
    }
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    wl_display_roundtrip(display);
    if (fakeInput == nullptr) {
        std::fprintf(stderr, "kwin-keys: the compositor offers no fake keyboard\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fakeInput, "Parlora tests", "Pressing keys for the tests");
    for (int i = 1; i < argc; ++i) {
        const std::string step = argv[i];
        const int value = std::stoi(step.substr(1));
        if (step[0] == '~') {
            std::this_thread::sleep_for(std::chrono::milliseconds(value));
            continue;
        }
        org_kde_kwin_fake_input_keyboard_key(fakeInput, uint32_t(value), step[0] == '+' ? 1 : 0);
        // Each key reaches the compositor before the next step's wait starts.
        wl_display_roundtrip(display);
    }
    org_kde_kwin_fake_input_destroy(fakeInput);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
