#pragma once

// Values fixed when the program is built (see cmake/BuildSettings.cmake). The program reads no
// configuration of its own at run time.
namespace parlora::build {

extern const char *const productName;
extern const char *const version;
extern const char *const applicationId;
extern const char *const serviceBaseUrl;
extern const char *const updateEndpoint;
extern const char *const updatePublicKey;
// Whether an update package's signature must name the version the feed announced.
extern const bool updateRequireSignedVersion;
// PEM text of one more authority for the update feed's server; empty except in test builds.
extern const char *const updateTestAuthority;
extern const char *const bundleMarker;

} // namespace parlora::build
