# Runs when Vantrel is installed (see CMakeLists.txt): the program, its Wayland module and
# vantrel-exec into its folder, then the desktop entry, the icons and the link, placed for the user who installs,
# then the list of every file the install put anywhere. The list file, vantrel.ini, is never
# created, copied or overwritten: it is the user's, and the program creates it at its first
# start.

file(INSTALL "${VANTREL_BUILT_PROGRAM}" DESTINATION "${CMAKE_INSTALL_PREFIX}"
     USE_SOURCE_PERMISSIONS)
# The activation tokens' module, which the program loads from beside itself on Wayland, and the
# gate that holds each started program until its scope is there, which it runs from there.
file(INSTALL "${VANTREL_BUILT_MODULE}" DESTINATION "${CMAKE_INSTALL_PREFIX}")
file(INSTALL "${VANTREL_BUILT_GATE}" DESTINATION "${CMAKE_INSTALL_PREFIX}" USE_SOURCE_PERMISSIONS)

if(DEFINED ENV{XDG_DATA_HOME} AND IS_ABSOLUTE "$ENV{XDG_DATA_HOME}")
    set(data_home "$ENV{XDG_DATA_HOME}")
else()
    set(data_home "$ENV{HOME}/.local/share")
endif()
set(bin_home "$ENV{HOME}/.local/bin")

# The desktop entry: Exec quotes the path, so blanks in it are kept; inside the quotes the
# characters " ` $ \ are escaped, % is doubled, and the value's backslashes doubled once more.
string(REPLACE "\\" "\\\\" quoted "${VANTREL_PROGRAM}")
string(REGEX REPLACE "([\"`$])" "\\\\\\1" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
string(REPLACE "\\" "\\\\" VANTREL_EXEC_PATH "${quoted}")
string(REPLACE "\\" "\\\\" VANTREL_TRYEXEC_PATH "${VANTREL_PROGRAM}")
configure_file("${VANTREL_DESKTOP_TEMPLATE}" "${VANTREL_ENTRY_DIR}/vantrel.desktop" @ONLY)
file(INSTALL "${VANTREL_ENTRY_DIR}/vantrel.desktop" DESTINATION "${data_home}/applications")

set(icons "${data_home}/icons/hicolor")
file(INSTALL "${VANTREL_SVG}" DESTINATION "${icons}/scalable/apps")
foreach(size IN LISTS VANTREL_ICON_SIZES)
    file(INSTALL "${VANTREL_ICON_DIR}/${size}x${size}/vantrel.png"
         DESTINATION "${icons}/${size}x${size}/apps")
endforeach()

set(link "${bin_home}/vantrel")
message(STATUS "Linking: ${link} -> ${VANTREL_PROGRAM}")
file(MAKE_DIRECTORY "${bin_home}")
file(REMOVE "${link}")
file(CREATE_LINK "${VANTREL_PROGRAM}" "${link}" SYMBOLIC)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")

set(manifest "${CMAKE_INSTALL_PREFIX}/install-manifest.txt")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${manifest}")
list(REMOVE_DUPLICATES CMAKE_INSTALL_MANIFEST_FILES)
list(JOIN CMAKE_INSTALL_MANIFEST_FILES "\n" listed)
message(STATUS "Listing: ${manifest}")
file(WRITE "${manifest}" "${listed}\n")
