# Run by `cmake --install`: writes the launcher entry for the executable in this install's prefix
# and installs it. Set by the caller: PARLORA_LAUNCHER_TEMPLATE, PARLORA_LAUNCHER_FILE,
# PARLORA_BINDIR, PARLORA_DATADIR, PARLORA_PRODUCT_NAME, PARLORA_APP_ID.
if(IS_ABSOLUTE "${PARLORA_BINDIR}")
  set(executable "${PARLORA_BINDIR}/parlora")
else()
  set(executable "${CMAKE_INSTALL_PREFIX}/${PARLORA_BINDIR}/parlora")
endif()

# The Exec key's rules: a path with a reserved character goes in double quotes, where four
# characters take a backslash; a percent sign is doubled; then the string escaping of every value.
set(PARLORA_LAUNCHER_EXEC "${executable}")
if(executable MATCHES "[ \t\n\"'\\\\><~|&;$*?#`()]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" PARLORA_LAUNCHER_EXEC "${executable}")
  set(PARLORA_LAUNCHER_EXEC "\"${PARLORA_LAUNCHER_EXEC}\"")
endif()
string(REPLACE "%" "%%" PARLORA_LAUNCHER_EXEC "${PARLORA_LAUNCHER_EXEC}")
string(REPLACE "\\" "\\\\" PARLORA_LAUNCHER_EXEC "${PARLORA_LAUNCHER_EXEC}")

configure_file("${PARLORA_LAUNCHER_TEMPLATE}" "${PARLORA_LAUNCHER_FILE}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${PARLORA_DATADIR}/applications" TYPE FILE
  FILES "${PARLORA_LAUNCHER_FILE}")
