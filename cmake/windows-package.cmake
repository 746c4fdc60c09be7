# The Windows release archive (cpack -G ZIP in the Windows build):
# kelvara-1.01-win64.zip with kelvara.exe, the help file KVR_INFO.DOC and a
# README.txt for Windows users, both with DOS line ends (CR LF), and the
# licences of the runtime code linked into the program.

# A text file with CR LF line ends, written at configure time.
function(kelvara_dos_text source destination)
  file(READ ${source} text)
  string(REGEX REPLACE "\r?\n" "\r\n" text "${text}")
  file(WRITE ${destination} "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()

set(KELVARA_DIST ${PROJECT_BINARY_DIR}/dist)
kelvara_dos_text(${PROJECT_SOURCE_DIR}/KVR_INFO.DOC ${KELVARA_DIST}/KVR_INFO.DOC)
kelvara_dos_text(${PROJECT_SOURCE_DIR}/docs/windows/README.txt ${KELVARA_DIST}/README.txt)
kelvara_dos_text(${PROJECT_SOURCE_DIR}/docs/windows/LICENCES.txt ${KELVARA_DIST}/LICENCES.txt)

install(TARGETS kelvara RUNTIME DESTINATION .)
install(FILES ${KELVARA_DIST}/KVR_INFO.DOC ${KELVARA_DIST}/README.txt ${KELVARA_DIST}/LICENCES.txt
        DESTINATION .)
# The licence texts, as the Debian packages the build used ship them: the GCC
# runtime (libstdc++, libgcc: GPL 3 with the GCC Runtime Library Exception)
# and mingw-w64 (the C runtime's start-up code and winpthreads).
foreach(notice
    "/usr/share/doc/gcc-mingw-w64-base/copyright|licences/gcc-runtime.txt"
    "/usr/share/doc/mingw-w64-common/copyright|licences/mingw-w64.txt"
    "/usr/share/common-licenses/GPL-3|licences/GPL-3.txt")
  string(REPLACE "|" ";" notice "${notice}")
  list(GET notice 0 from)
  list(GET notice 1 to)
  if(EXISTS ${from})
    kelvara_dos_text(${from} ${KELVARA_DIST}/${to})
    get_filename_component(folder ${to} DIRECTORY)
    install(FILES ${KELVARA_DIST}/${to} DESTINATION ${folder})
  else()
    message(WARNING "${from} not found: the archive lacks ${to}")
  endif()
endforeach()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME kelvara-${PROJECT_VERSION}-win64)
