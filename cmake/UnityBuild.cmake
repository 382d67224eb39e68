# Unity builds: each target compiles its sources in batches, one compiler run per batch, so that the
# standard library, the JSON library, spdlog and fmt are parsed and their templates instantiated
# once per batch instead of once per file. The files of a target share one translation unit, so
# names local to a file (anonymous namespaces, static functions) must differ between the files of a
# target; a file that cannot share one says so with SKIP_UNITY_BUILD_INCLUSION.
# The batch size keeps two cores busy to the end of a cold build (16 files took a tenth less CPU than 8
# for `make test`'s build), and an edit recompiles its batch.
option(BRIARTON_UNITY "Compile the sources of each target in batches (unity build)" ON)
set(BRIARTON_UNITY_BATCH_SIZE 16 CACHE STRING "Source files per batch of a unity build")

function(briarton_unity)
  if(BRIARTON_UNITY)
    foreach(target IN LISTS ARGN)
      set_target_properties(${target} PROPERTIES
        UNITY_BUILD ON UNITY_BUILD_MODE BATCH UNITY_BUILD_BATCH_SIZE ${BRIARTON_UNITY_BATCH_SIZE})
    endforeach()
  endif()
endfunction()
