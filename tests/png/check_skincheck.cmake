# Runs skincheck (through the cross-build emulator, if any) and checks its
# exit status and report lines.
# -DTOOL=... -DEMULATOR=... -DDATA=<pngsuite folder as the tool sees it>

function(run_tool expected_status)
  execute_process(COMMAND ${EMULATOR} "${TOOL}" ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  string(REPLACE "\r" "" output "${output}")
  if(NOT status EQUAL expected_status)
    message(FATAL_ERROR "skincheck ${ARGN}: exit ${status}, expected ${expected_status}\n${output}${errors}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

function(expect_line line)
  string(FIND "${output}" "${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing report line:\n  ${line}\nin:\n${output}")
  endif()
endfunction()

run_tool(0 "${DATA}/basn6a08.png" "${DATA}/basi0g01.png" "${DATA}/s39i3p04.png")
expect_line("${DATA}/basn6a08.png: 32 x 32, colour type 6 (RGB with alpha), 8 bits, not interlaced, ok")
expect_line("${DATA}/basi0g01.png: 32 x 32, colour type 0 (grey), 1 bit, interlaced, ok")
expect_line("${DATA}/s39i3p04.png: 39 x 39, colour type 3 (palette), 4 bits, interlaced, ok")

# One bad file fails the run; every file is still reported.
run_tool(1 "${DATA}/xcsn0g01.png" "${DATA}/basn2c16.png" "${DATA}/xd9n2c08.png" "${DATA}/no-such-file.png")
expect_line("${DATA}/xcsn0g01.png: 32 x 32, colour type 0 (grey), 1 bit, not interlaced, error: bad CRC in IDAT chunk")
expect_line("${DATA}/basn2c16.png: 32 x 32, colour type 2 (RGB), 16 bits, not interlaced, ok")
expect_line("${DATA}/xd9n2c08.png: error: invalid bit depth 99 for colour type 2")
expect_line("${DATA}/no-such-file.png: error: file not found")

run_tool(2)
