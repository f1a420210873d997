# Build-time configuration: every value the program embeds, set here and compiled into one
# translation unit (base/BuildConfig.cpp.in).
set(PARLORA_PRODUCT_NAME "Parlora" CACHE STRING "Product name")
set(PARLORA_APP_ID "app.parlora.desktop" CACHE STRING "Reverse-DNS application identifier")
set(PARLORA_SERVICE_BASE_URL "http://127.0.0.1:8787" CACHE STRING "Dictation service origin")
set(PARLORA_UPDATE_ENDPOINT "https://www.parlora.invalid/downloads/latest.json" CACHE STRING
  "Update feed URL (https)")
# The publisher's key: base64 of the minisign public-key file. Its secret half never enters the
# repository.
set(PARLORA_UPDATE_PUBLIC_KEY
  "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgQkQ4RTlDQjU2NzdDNzk0ClJXU1V4M2RXeStuWUN3SVFKa2psUGJ2Q1hSS3NRdDVCb1Q3VUJHaUZ4T3F4alQ2cUZMYzlTbDJQCg=="
  CACHE STRING "minisign public key (base64 of the key file) that update packages are signed with")
# A package installs only when the version in its signature's trusted comment is the one the feed
# announced, so that whoever controls the feed cannot offer an older signed package as new. Our
# releases are signed with it (scripts/sign-release.sh).
option(PARLORA_UPDATE_REQUIRE_SIGNED_VERSION "Refuse update packages whose signature names no version" ON)
# Test builds only: a PEM file of one more certificate authority that the update feed's server may
# be signed by, so that tests serve updates over HTTPS on 127.0.0.1. Built in, never read at run
# time; a release build refuses it.
set(PARLORA_UPDATE_TEST_AUTHORITY "" CACHE FILEPATH "Extra certificate authority of the update feed (tests)")
option(PARLORA_RELEASE "Release build: refuse insecure service origins" OFF)
# A bundle is the folder of the executable; this file beside it says the folder updates itself.
# Copies installed elsewhere (a package, cmake --install) are left to the package manager.
set(PARLORA_BUNDLE_MARKER ".parlora-bundle" CACHE STRING "File that marks a self-updating bundle folder")
set(PARLORA_RELEASE_DATE "2026-12-16" CACHE STRING "Release date of this version (YYYY-MM-DD), for AppStream")

if(NOT PARLORA_UPDATE_ENDPOINT MATCHES "^https://")
  message(FATAL_ERROR "PARLORA_UPDATE_ENDPOINT must be an https URL, got '${PARLORA_UPDATE_ENDPOINT}'")
endif()
if(PARLORA_RELEASE AND PARLORA_UPDATE_TEST_AUTHORITY)
  message(FATAL_ERROR "A release build trusts no test authority for its updates")
endif()
if(PARLORA_RELEASE AND NOT PARLORA_UPDATE_REQUIRE_SIGNED_VERSION)
  message(FATAL_ERROR "A release build requires the signed version of its update packages")
endif()

# The bearer token travels to the service origin, so a release may only talk TLS, or stay on
# this machine.
if(PARLORA_RELEASE AND NOT PARLORA_SERVICE_BASE_URL MATCHES
   "^(https://|http://(127\\.0\\.0\\.1|localhost|\\[::1\\])(:[0-9]+)?/*$)")
  message(FATAL_ERROR
    "PARLORA_SERVICE_BASE_URL must be an HTTPS or loopback origin in a release build, "
    "got '${PARLORA_SERVICE_BASE_URL}'")
endif()
