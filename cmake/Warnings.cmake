# Compiler flags shared by every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(TENDERINTAKE_WERROR)
    add_compile_options(-Werror)
endif()
# Qt's own headers must not fail the build.
add_compile_definitions(QT_DEPRECATED_WARNINGS QT_NO_FOREACH)

if(TENDERINTAKE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
