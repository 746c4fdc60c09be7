# cmake -P service_worker.cmake: writes PAGE_DIR/sw.js from TEMPLATE, listing
# FILES (paths under PAGE_DIR, separated by ";" or ",") and versioned by
# their contents.
string(REPLACE "," ";" files "${FILES}")
set(hashes "")
set(listed "")
foreach(file ${files})
  file(SHA256 ${PAGE_DIR}/${file} hash)
  string(APPEND hashes "${file} ${hash}\n")
  list(APPEND listed "'${file}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 KELVARA_PAGE_VERSION)
list(JOIN listed ", " KELVARA_PAGE_FILES)
configure_file(${TEMPLATE} ${PAGE_DIR}/sw.js @ONLY)
