# Writes the desktop entry at install time, so its Exec names the program where
# this installation put it, whatever prefix `cmake --install --prefix` was given.
# Expects REZAVODI_BINDIR (relative to the prefix, or absolute).
if(IS_ABSOLUTE "${REZAVODI_BINDIR}")
  set(program "${REZAVODI_BINDIR}/Rezavodi")
else()
  set(program "${CMAKE_INSTALL_PREFIX}/${REZAVODI_BINDIR}/Rezavodi")
endif()

# The Exec key's rules: "%" starts a field code, so it is doubled; an argument
# with a reserved character is quoted, with " ` $ \ escaped inside the quotes;
# and the value is a string, in which every backslash is written twice.
set(argument "${program}")
string(REPLACE "%" "%%" argument "${argument}")
if(argument MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
  string(REPLACE "\\" "\\\\" argument "${argument}")
  string(REPLACE "\"" "\\\"" argument "${argument}")
  string(REPLACE "`" "\\`" argument "${argument}")
  string(REPLACE "$" "\\$" argument "${argument}")
  set(argument "\"${argument}\"")
endif()
string(REPLACE "\\" "\\\\" argument "${argument}")

set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/rezavodi.desktop")
message(STATUS "Installing: ${entry}")
file(WRITE "${entry}" "[Desktop Entry]
Type=Application
Name=Rezavodi
GenericName=System Monitor
Comment=Processor, memory, disks, network, power and temperatures at a glance
Exec=${argument}
Icon=rezavodi
Terminal=false
NoDisplay=false
Categories=System;Monitor;
Keywords=cpu;memory;network;disk;battery;temperature;
")
