// resources_test PROGRAM.exe VERSION: reads back what Explorer shows of the
// program, as Windows itself reads it: the version information (through
// GetFileVersionInfoW and VerQueryValueW) and the icon (through LoadImageW at
// each size Explorer asks for). Each fact checked is printed; a fault ends the
// test with status 1 and names what was found instead.
#include <windows.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

int failures = 0;

void Check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
  if (!ok) ++failures;
}

std::wstring Wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());  // the values checked are ASCII
}

std::string Narrow(const wchar_t* text) {
  std::string out;
  for (; *text != 0; ++text) out.push_back(*text < 128 ? static_cast<char>(*text) : '?');
  return out;
}

// A value of the English (United States), Unicode block, or "(none)".
std::string StringValue(std::vector<char>& info, const std::string& name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring path = L"\\StringFileInfo\\040904B0\\" + Wide(name);
  if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || length == 0) return "(none)";
  return Narrow(static_cast<const wchar_t*>(value));
}

void CheckVersion(const std::wstring& program, const std::string& version) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &handle);
  Check(size > 0, "the program has version information");
  if (size == 0) return;
  std::vector<char> info(size);
  if (!GetFileVersionInfoW(program.c_str(), 0, size, info.data())) {
    Check(false, "GetFileVersionInfoW reads it");
    return;
  }
  const struct {
    const char* name;
    std::string expected;
  } kStrings[] = {
      {"ProductName", "Kelvara"},
      {"ProductVersion", version},
      {"FileVersion", version},
      {"FileDescription", "Kelvara electronics calculator and formula reference"},
      {"LegalCopyright", "Copyright (C) the Quenbry bench crew"},
      {"OriginalFilename", "kelvara.exe"},
  };
  for (const auto& entry : kStrings) {
    const std::string found = StringValue(info, entry.name);
    Check(found == entry.expected, std::string(entry.name) + " is '" + found + "'");
  }
  // The numbers Explorer shows as the file version: 1.01 is 1.1.0.0.
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(info.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) {
    Check(false, "the fixed version information is there");
    return;
  }
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  const std::string major = version.substr(0, version.find('.'));
  const std::string minor = std::to_string(std::stoi(version.substr(version.find('.') + 1)));
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, "%u.%u.%u.%u",
                static_cast<unsigned>(HIWORD(fixed->dwFileVersionMS)),
                static_cast<unsigned>(LOWORD(fixed->dwFileVersionMS)),
                static_cast<unsigned>(HIWORD(fixed->dwFileVersionLS)),
                static_cast<unsigned>(LOWORD(fixed->dwFileVersionLS)));
  Check(fixed->dwSignature == 0xFEEF04BD && numbers == major + "." + minor + ".0.0" &&
            fixed->dwFileType == VFT_APP,
        std::string("the file version is ") + numbers + ", an application");
}

// The icon at each size: an image of that size in two colours (the logo's ink
// and paper), with some of each.
void CheckIcon(const std::wstring& program) {
  HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) {
    Check(false, "the program loads as a data file");
    return;
  }
  Check(FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)) != nullptr,
        "the program has an icon group (the icon Explorer shows is the first)");
  for (int size : {16, 32, 48, 256}) {
    const std::string at = "the icon at " + std::to_string(size) + " pixels";
    HANDLE loaded = LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0);
    if (loaded == nullptr) {
      Check(false, at + " loads");
      continue;
    }
    HICON icon = static_cast<HICON>(loaded);
    ICONINFO parts{};
    BITMAP bitmap{};
    std::set<unsigned> colours;
    size_t inked = 0;
    if (GetIconInfo(icon, &parts) && parts.hbmColor != nullptr &&
        GetObjectW(parts.hbmColor, sizeof bitmap, &bitmap) != 0) {
      BITMAPINFO request{};
      request.bmiHeader.biSize = sizeof request.bmiHeader;
      request.bmiHeader.biWidth = bitmap.bmWidth;
      request.bmiHeader.biHeight = -bitmap.bmHeight;
      request.bmiHeader.biPlanes = 1;
      request.bmiHeader.biBitCount = 32;
      request.bmiHeader.biCompression = BI_RGB;
      std::vector<unsigned> pixels(static_cast<size_t>(bitmap.bmWidth) *
                                   static_cast<size_t>(bitmap.bmHeight));
      HDC dc = GetDC(nullptr);
      GetDIBits(dc, parts.hbmColor, 0, static_cast<UINT>(bitmap.bmHeight), pixels.data(), &request,
                DIB_RGB_COLORS);
      ReleaseDC(nullptr, dc);
      for (unsigned pixel : pixels) colours.insert(pixel & 0xffffffu);
      // The paper is the colour of the corner; the rest is ink.
      for (unsigned pixel : pixels) inked += (pixel & 0xffffffu) != (pixels[0] & 0xffffffu);
    }
    if (parts.hbmColor != nullptr) DeleteObject(parts.hbmColor);
    if (parts.hbmMask != nullptr) DeleteObject(parts.hbmMask);
    DestroyIcon(icon);
    char seen[160];
    std::snprintf(seen, sizeof seen, " is %ldx%ld, %zu colours, %zu pixels of ink", bitmap.bmWidth,
                  bitmap.bmHeight, colours.size(), inked);
    Check(bitmap.bmWidth == size && bitmap.bmHeight == size && colours.size() == 2 && inked > 0 &&
              inked < static_cast<size_t>(size * size) / 2,
          at + seen);
  }
  FreeLibrary(module);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: resources_test PROGRAM.exe VERSION\n");
    return 2;
  }
  CheckVersion(argv[1], Narrow(argv[2]));
  CheckIcon(argv[1]);
  std::printf("%s\n", failures == 0 ? "all resources found" : "resources missing or wrong");
  return failures == 0 ? 0 : 1;
}
