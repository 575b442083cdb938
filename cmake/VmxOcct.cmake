# OCCT: the Debian config accepts only an exact version, so we check it ourselves.
find_package(OpenCASCADE CONFIG REQUIRED)
if(OpenCASCADE_VERSION VERSION_LESS 7.6)
  message(FATAL_ERROR "OCCT 7.6 or newer is required, found ${OpenCASCADE_VERSION}")
endif()
message(STATUS "OCCT ${OpenCASCADE_VERSION} in ${OpenCASCADE_INCLUDE_DIR}")

# Faults inside OCCT must arrive as OCCT exceptions in every configuration,
# not only in the ones the OCCT config injects it for.
add_compile_definitions(OCC_CONVERT_SIGNALS)
