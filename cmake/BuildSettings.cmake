# Settings of the build: they end up in one generated header, build_settings.h.
set(SOVALIKO_BACKEND_URL "http://127.0.0.1:54321" CACHE STRING "Base address of the cloud service")
set(SOVALIKO_PUBLISHABLE_KEY "sovaliko-dev-key" CACHE STRING "Publishable API key of the cloud service")
set(SOVALIKO_WEBSITE_URL "https://sovaliko.app" CACHE STRING "Product web site (default update address)")
set(SOVALIKO_WHATSAPP_URL "https://wa.me" CACHE STRING "WhatsApp click-to-chat address")
set(SOVALIKO_PLATFORM_NAME "windows" CACHE STRING "Platform name sent to the cloud")
set(SOVALIKO_BUILD_NUMBER "462690" CACHE STRING "Build number")
set(SOVALIKO_VERSION "1.0.0" CACHE STRING "Version shown to users")
set(SOVALIKO_BUILD_INSTANT "2026-11-18T07:30:00+00:00" CACHE STRING "Instant of the build (ISO 8601)")

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/build_settings.h @ONLY)
