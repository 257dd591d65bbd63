# Removes what the install put anywhere, as listed in install-manifest.txt in the program folder,
# and nothing else: the list file, vantrel.ini, and the folder that holds it stay.
# Usage: cmake -DVANTREL_PREFIX=<program folder> -P uninstall.cmake

if(NOT VANTREL_PREFIX)
    message(FATAL_ERROR "VANTREL_PREFIX, the program folder, is not set")
endif()
set(manifest "${VANTREL_PREFIX}/install-manifest.txt")
if(NOT EXISTS "${manifest}")
    message(FATAL_ERROR "${manifest} is missing: nothing is known to be installed there")
endif()

file(STRINGS "${manifest}" installed)
foreach(path IN LISTS installed)
    get_filename_component(name "${path}" NAME)
    if(name STREQUAL "vantrel.ini")
        continue() # never listed by the install; kept should the manifest say otherwise
    endif()
    if(EXISTS "${path}" OR IS_SYMLINK "${path}")
        message(STATUS "Removing: ${path}")
        file(REMOVE "${path}")
    endif()
endforeach()
