# The licences of the browser page's folder, beside what they cover: korv's
# own (LICENSE.txt), the terminal component's (xterm.LICENSE.txt, for
# xterm.js and the style sheet in index.html), the font's
# (korv-mono.LICENSE.txt: DejaVu Sans Mono, cut down to korv's glyphs; it
# keeps its name, as its licence allows), and that of what Emscripten adds to
# korv.js and korv.wasm (emscripten.LICENSE.txt). Sets
# korv_web_licence_files to them, for the folder's packing, which takes
# every *LICENSE.txt in it among the page's files. Needs the folder
# (KORV_WEB_DIR) and the npm folder of the terminal component.
function(korv_web_licences xterm_dir)
  set(web ${KORV_WEB_DIR})

  configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${web}/LICENSE.txt COPYONLY)

  add_custom_command(OUTPUT ${web}/xterm.LICENSE.txt
                     COMMAND ${CMAKE_COMMAND} -E copy ${xterm_dir}/LICENSE ${web}/xterm.LICENSE.txt
                     DEPENDS ${xterm_dir}/lib/xterm.js)

  # The font's licence as Debian's fonts-dejavu-core, whose file is cut, gives it.
  set(font_copyright /usr/share/doc/fonts-dejavu-core/copyright)
  if(NOT EXISTS ${font_copyright})
    message(FATAL_ERROR "The font's licence, ${font_copyright}, is missing (fonts-dejavu-core)")
  endif()
  configure_file(${font_copyright} ${web}/korv-mono.LICENSE.txt COPYONLY)

  # Emscripten puts its runtime into korv.js and parts of its libraries into
  # korv.wasm; the MIT ones ask for their notice.
  set(musl_copyright ${EMSCRIPTEN_ROOT_PATH}/system/lib/libc/musl/COPYRIGHT)
  if(NOT EXISTS ${musl_copyright})
    message(FATAL_ERROR "The licence of Emscripten's C library, ${musl_copyright}, is missing")
  endif()
  file(READ ${musl_copyright} musl_notice)
  file(WRITE ${web}/emscripten.LICENSE.txt
       "korv.js and korv.wasm are korv (LICENSE.txt) compiled with Emscripten, which\n"
       "adds its runtime to korv.js and parts of its C and C++ libraries to korv.wasm:\n"
       "\n"
       "- Emscripten's runtime: Copyright (c) 2010-2022 The Emscripten Authors, under\n"
       "  the MIT licence below.\n"
       "- musl, the C library: under the MIT licence, as its COPYRIGHT file below says.\n"
       "- libc++, libc++abi and compiler-rt of LLVM: under the Apache License 2.0 with\n"
       "  LLVM Exceptions, which asks no notice for code compiled from them.\n"
       "- dlmalloc, the memory allocator: released to the public domain (CC0).\n"
       "\n"
       "Emscripten's runtime:\n"
       "\n"
       "Copyright (c) 2010-2022 The Emscripten Authors\n"
       "\n"
       "${korv_licence_body}\n"
       "\n"
       "musl's COPYRIGHT file, as Emscripten carries it:\n"
       "\n"
       "${musl_notice}")

  set(korv_web_licence_files ${web}/LICENSE.txt ${web}/xterm.LICENSE.txt ${web}/korv-mono.LICENSE.txt
      ${web}/emscripten.LICENSE.txt PARENT_SCOPE)
endfunction()
