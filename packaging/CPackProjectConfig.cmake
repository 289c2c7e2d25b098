# Read by cpack for each package it makes (CPACK_PROJECT_CONFIG_FILE).
# Each Debian package's description starts with a synopsis of its own; the project's one-line
# description would stand before it in both.
unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
