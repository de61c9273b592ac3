# cmake -DINPUT=file -DOUTPUT=file.cpp -DNAME=symbol -P EmbedText.cmake
# Writes a C++ source that defines the char array NAME with INPUT's content.
file(READ "${INPUT}" content)
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}: do not edit.\nextern const char ${NAME}[];\nconst char ${NAME}[] = R\"embedded(${content})embedded\";\n")
