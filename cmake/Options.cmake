option(PELMORA_WARNINGS_AS_ERRORS "Fail the build on a compiler warning" OFF)
set(PELMORA_SANITIZERS "" CACHE STRING "Value of -fsanitize=, or empty")

# The default must never be a real domain: whoever held it could push settings and updates.
set(PELMORA_MAKER_DOMAIN "pelmora.invalid" CACHE STRING "Domain whose subdomains serve feeds, updates and the web site")
set(PELMORA_CRASH_PROJECT "0" CACHE STRING "Project number at the crash-report service")
set(PELMORA_CRASH_KEY "00000000000000000000000000000000" CACHE STRING "Upload key of the crash-report service")
