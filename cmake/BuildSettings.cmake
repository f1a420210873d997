# Build-time configuration: every value the program embeds, set here and compiled into one
# translation unit (base/BuildConfig.cpp.in).
set(PARLORA_PRODUCT_NAME "Parlora" CACHE STRING "Product name")
set(PARLORA_APP_ID "app.parlora.desktop" CACHE STRING "Reverse-DNS application identifier")
set(PARLORA_SERVICE_BASE_URL "http://127.0.0.1:8787" CACHE STRING "Dictation service origin")
set(PARLORA_UPDATE_FEED_URL "https://updates.parlora.invalid" CACHE STRING "Update feed origin")
set(PARLORA_UPDATE_PUBLIC_KEY "" CACHE STRING "minisign public key (base64) of update packages")
option(PARLORA_RELEASE "Release build: refuse insecure service origins" OFF)
# A bundle is the folder of the executable; this file beside it says the folder updates itself.
# Copies installed elsewhere (a package, cmake --install) are left to the package manager.
set(PARLORA_BUNDLE_MARKER ".parlora-bundle" CACHE STRING "File that marks a self-updating bundle folder")
set(PARLORA_RELEASE_DATE "2026-12-16" CACHE STRING "Release date of this version (YYYY-MM-DD), for AppStream")

# The bearer token travels to the service origin, so a release may only talk TLS, or stay on
# this machine.
if(PARLORA_RELEASE AND NOT PARLORA_SERVICE_BASE_URL MATCHES
   "^(https://|http://(127\\.0\\.0\\.1|localhost|\\[::1\\])(:[0-9]+)?/*$)")
  message(FATAL_ERROR
    "PARLORA_SERVICE_BASE_URL must be an HTTPS or loopback origin in a release build, "
    "got '${PARLORA_SERVICE_BASE_URL}'")
endif()
