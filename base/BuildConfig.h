#pragma once

// Values fixed when the program is built (see cmake/BuildSettings.cmake). The program reads no
// configuration of its own at run time.
namespace parlora::build {

extern const char *const productName;
extern const char *const version;
extern const char *const applicationId;
extern const char *const serviceBaseUrl;
extern const char *const updateFeedUrl;
extern const char *const updatePublicKey;
extern const char *const bundleMarker;

} // namespace parlora::build
