# Writes a tool's manual page from its own --help and --version texts, so the page says what the tool says.
# cmake -DTOOL=PATH -DNAME=NAME -DSUMMARY=TEXT -DOUT=FILE -P make_man.cmake
execute_process(COMMAND ${TOOL} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NAME} --help exited with ${rc}")
endif()
execute_process(COMMAND ${TOOL} --version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NAME} --version exited with ${rc}")
endif()
string(REGEX REPLACE "^.* " "" number "${version}")
# roff: a backslash is written \e, a line starting with . or ' is kept as text by \&, a minus is \-.
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(TOUPPER "${NAME}" upper)
file(WRITE ${OUT} ".TH ${upper} 1 \"\" \"quintara ${number}\" \"User Commands\"\n"
                  ".SH NAME\n${NAME} \\- ${SUMMARY}\n"
                  ".SH DESCRIPTION\n.nf\n${help}.fi\n")
