# Icons and images of the user interface are kept as SVG masters under
# src/resources; the lists "*.icons" beside them say what the compiled
# resources hold. One entry per line:
#   <resource path> <master, relative to src/resources> [<width> <height>]
# With a size, the master is rendered into a PNG of that size at build time
# (tools/SvgRender.cpp); without, the file goes in as it is (an SVG drawn by
# Qt's renderer at run time, or a PNG kept by hand). '#' starts a comment.

# vmx_read_icon_list(<list file> <out-var>) sets <out-var> to the entries of
# a list file without comments and blank lines, fields separated by one space.
function(vmx_read_icon_list list_file out_var)
  set(result "")
  file(STRINGS ${list_file} lines)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*$" "" line "${line}")
    string(STRIP "${line}" line)
    if(NOT line STREQUAL "")
      string(REGEX REPLACE "[ \t]+" " " line "${line}")
      list(APPEND result "${line}")
    endif()
  endforeach()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()

# vmx_add_icon_resources(<out-var> <resources-dir> <list files...>) writes a
# .qrc of all entries, adds the render steps and the rcc step, and sets
# <out-var> to the generated C++ source to compile into the program.
function(vmx_add_icon_resources out_var resources_dir)
  set(qrc_body "")
  set(depends "")
  set(render_dir ${CMAKE_CURRENT_BINARY_DIR}/rendered)
  foreach(list_file IN LISTS ARGN)
    vmx_read_icon_list(${list_file} entries)
    foreach(entry IN LISTS entries)
      string(REPLACE " " ";" fields "${entry}")
      list(LENGTH fields count)
      list(GET fields 0 alias)
      list(GET fields 1 master)
      set(master_path ${resources_dir}/${master})
      if(NOT EXISTS ${master_path})
        message(FATAL_ERROR "${list_file}: ${master} does not exist")
      endif()
      if(count EQUAL 4)
        list(GET fields 2 width)
        list(GET fields 3 height)
        set(output ${render_dir}/${alias})
        get_filename_component(output_dir ${output} DIRECTORY)
        add_custom_command(OUTPUT ${output}
          COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
          COMMAND vmx_svgrender ${master_path} ${output} ${width} ${height}
          DEPENDS vmx_svgrender ${master_path}
          COMMENT "Rendering ${alias}"
          VERBATIM)
        set(file_path ${output})
      elseif(count EQUAL 2)
        set(file_path ${master_path})
      else()
        message(FATAL_ERROR "${list_file}: bad entry '${entry}'")
      endif()
      string(APPEND qrc_body "        <file alias=\"${alias}\">${file_path}</file>\n")
      list(APPEND depends ${file_path})
    endforeach()
  endforeach()

  set(qrc ${CMAKE_CURRENT_BINARY_DIR}/vmx_icons.qrc)
  set(qrc_text "<RCC>\n    <qresource prefix=\"/\">\n${qrc_body}    </qresource>\n</RCC>\n")
  # Written only when it changes, so that a re-run of CMake rebuilds nothing.
  file(CONFIGURE OUTPUT ${qrc} CONTENT "${qrc_text}" @ONLY)

  set(source ${CMAKE_CURRENT_BINARY_DIR}/qrc_vmx_icons.cpp)
  add_custom_command(OUTPUT ${source}
    COMMAND Qt5::rcc --name vmx_icons --output ${source} ${qrc}
    DEPENDS ${qrc} ${depends}
    COMMENT "Compiling the icon resources"
    VERBATIM)
  set(${out_var} ${source} PARENT_SCOPE)
endfunction()

# vmx_add_material_previews(<out-var> <sizes...>) renders the material
# previews (tools/MaterialPreview.cpp) under "/materials/" in every size,
# writes their .qrc and the rcc step, and sets <out-var> to the generated C++
# source. The names are the tool's own table.
set(VMX_MATERIAL_PREVIEW_NAMES
  aluminium brass bronze charcoal chrome copper diamond glass gold ionized jade metalized
  neon obsidian pewter plaster plastified satined shiny_plastified silver steel stone water)

function(vmx_add_material_previews out_var)
  set(render_dir ${CMAKE_CURRENT_BINARY_DIR}/rendered/materials)
  set(outputs "")
  set(qrc_body "")
  foreach(name IN LISTS VMX_MATERIAL_PREVIEW_NAMES)
    foreach(size IN LISTS ARGN)
      set(output ${render_dir}/${name}_${size}px.png)
      list(APPEND outputs ${output})
      string(APPEND qrc_body "        <file alias=\"materials/${name}_${size}px.png\">${output}</file>\n")
    endforeach()
  endforeach()
  add_custom_command(OUTPUT ${outputs}
    COMMAND vmx_materialpreview ${render_dir} ${ARGN}
    DEPENDS vmx_materialpreview
    COMMENT "Rendering the material previews"
    VERBATIM)

  set(qrc ${CMAKE_CURRENT_BINARY_DIR}/vmx_materials.qrc)
  set(qrc_text "<RCC>\n    <qresource prefix=\"/\">\n${qrc_body}    </qresource>\n</RCC>\n")
  file(CONFIGURE OUTPUT ${qrc} CONTENT "${qrc_text}" @ONLY)

  set(source ${CMAKE_CURRENT_BINARY_DIR}/qrc_vmx_materials.cpp)
  add_custom_command(OUTPUT ${source}
    COMMAND Qt5::rcc --name vmx_materials --output ${source} ${qrc}
    DEPENDS ${qrc} ${outputs}
    COMMENT "Compiling the material previews"
    VERBATIM)
  set(${out_var} ${source} PARENT_SCOPE)
endfunction()

# vmx_add_icon_files(<target> <resources-dir> <dest-dir> <list file>) adds the
# target <target> (built by default) that copies the masters of a list to
# <dest-dir>/<resource path>: files that programs read by path at run time.
function(vmx_add_icon_files target resources_dir dest_dir list_file)
  set(outputs "")
  vmx_read_icon_list(${list_file} entries)
  foreach(entry IN LISTS entries)
    string(REPLACE " " ";" fields "${entry}")
    list(GET fields 0 alias)
    list(GET fields 1 master)
    set(output ${dest_dir}/${alias})
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E copy ${resources_dir}/${master} ${output}
      DEPENDS ${resources_dir}/${master}
      VERBATIM)
    list(APPEND outputs ${output})
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
