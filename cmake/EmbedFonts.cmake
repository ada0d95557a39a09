# Writes OUT, a C++ source that holds each pixel font of FONTS (a list of
# files) as the string_view kFont<NAME>Data, NAME the file's name without
# its extension: run by the build whenever a font changes.
set(text "// Made by cmake/EmbedFonts.cmake from assets/fonts: edit those, not this.\n#include <string_view>\n\nnamespace tavolin {\n")
foreach(font IN LISTS FONTS)
  get_filename_component(name "${font}" NAME_WE)
  file(READ "${font}" content)
  string(FIND "${content}" ")tavolin_font\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${font} holds the string's end marker")
  endif()
  string(APPEND text "extern const std::string_view kFont${name}Data;\nconst std::string_view kFont${name}Data = R\"tavolin_font(${content})tavolin_font\";\n")
endforeach()
string(APPEND text "} // namespace tavolin\n")
file(WRITE "${OUT}.new" "${text}")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
