# What `make install` puts where, and the Debian package that `make package` builds from the
# same install (CPack). Paths are relative to the prefix: /usr/local for make install, /usr in
# the package. The program finds its modules (pictures, terminal, window) at ../lib/tovek beside
# its bin folder, so the modules' folder is written out here, never taken from a multiarch
# library folder.
set(TOVEK_PACKAGING ${CMAKE_CURRENT_LIST_DIR})
set(TOVEK_DOC_DIR share/doc/tovek)
set(TOVEK_MAINTAINER "tovek maintainers <maintainers@tovek.invalid>")

install(TARGETS tovek RUNTIME DESTINATION bin)
install(TARGETS ${TOVEK_MODULES} LIBRARY DESTINATION lib/tovek)
# The page that tovek --serve serves, when make web has built it first.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/build-web/ DESTINATION share/tovek/web OPTIONAL)

# The manual pages, made by pandoc from their Markdown: tovek(1) from man/tovek.1.md, and
# tovek-lesson(5) from the lesson reference docs/lessons.md itself, so the page in the
# repository and the manual page cannot say different things. Installed compressed.
find_program(TOVEK_PANDOC pandoc)
if(NOT TOVEK_PANDOC)
    message(FATAL_ERROR "the manual pages need pandoc: run tools/install-deps.sh build")
endif()
set(TOVEK_MAN_DIR ${CMAKE_BINARY_DIR}/man)
# Left-adjusted and unhyphenated, so that the blanks and command words of examples stay as a
# lesson must have them.
set(TOVEK_PANDOC_MAN ${TOVEK_PANDOC} --standalone --from=markdown-smart --to=man
    -V adjusting=l -V "footer=tovek ${PROJECT_VERSION}")
add_custom_command(
    OUTPUT ${TOVEK_MAN_DIR}/tovek.1
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TOVEK_MAN_DIR}
    COMMAND ${TOVEK_PANDOC_MAN} -V title=TOVEK -V section=1 -V "header=User Commands"
            ${CMAKE_SOURCE_DIR}/man/tovek.1.md -o ${TOVEK_MAN_DIR}/tovek.1
    DEPENDS ${CMAKE_SOURCE_DIR}/man/tovek.1.md
    COMMENT "Making the manual page tovek(1)")
# The reference's own title becomes the page's title; its sections become the page's.
add_custom_command(
    OUTPUT ${TOVEK_MAN_DIR}/tovek-lesson.5
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TOVEK_MAN_DIR}
    COMMAND ${TOVEK_PANDOC_MAN} -V title=TOVEK-LESSON -V section=5 -V "header=File Formats"
            --shift-heading-level-by=-1 --include-before-body=${CMAKE_SOURCE_DIR}/man/tovek-lesson.5.name
            ${CMAKE_SOURCE_DIR}/docs/lessons.md -o ${TOVEK_MAN_DIR}/tovek-lesson.5
    # man squeezes empty lines that follow each other into one, so an example's empty line holds
    # a no-break space: a screen shown there keeps its empty rows.
    COMMAND sed -i -e "/^\\.nf$/,/^\\.fi$/s/^$/\\\\[u00A0]/" ${TOVEK_MAN_DIR}/tovek-lesson.5
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/lessons.md ${CMAKE_SOURCE_DIR}/man/tovek-lesson.5.name
    COMMENT "Making the manual page tovek-lesson(5)"
    VERBATIM)
set(TOVEK_MAN_PAGES)
foreach(page tovek.1 tovek-lesson.5)
    add_custom_command(
        OUTPUT ${TOVEK_MAN_DIR}/${page}.gz
        COMMAND gzip -9nkf ${TOVEK_MAN_DIR}/${page}
        DEPENDS ${TOVEK_MAN_DIR}/${page})
    list(APPEND TOVEK_MAN_PAGES ${TOVEK_MAN_DIR}/${page}.gz)
endforeach()
add_custom_target(tovek_man ALL DEPENDS ${TOVEK_MAN_PAGES})
install(FILES ${TOVEK_MAN_DIR}/tovek.1.gz DESTINATION share/man/man1)
install(FILES ${TOVEK_MAN_DIR}/tovek-lesson.5.gz DESTINATION share/man/man5)

# Opening lessons from the file manager, completion, editors, and the bundled tour.
install(FILES ${CMAKE_SOURCE_DIR}/desktop/tovek.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/tovek-lesson.xml DESTINATION share/mime/packages)
install(FILES ${TOVEK_PACKAGING}/tovek.bash-completion DESTINATION share/bash-completion/completions
        RENAME tovek)
install(FILES ${CMAKE_SOURCE_DIR}/editors/vim/ftdetect/tovek.vim DESTINATION share/vim/vimfiles/ftdetect)
install(FILES ${CMAKE_SOURCE_DIR}/editors/vim/syntax/tovek.vim DESTINATION share/vim/vimfiles/syntax)
# The TextMate grammar with the manifest that lets VS Code use the folder as an extension.
install(FILES ${CMAKE_SOURCE_DIR}/editors/textmate/tovek.tmLanguage.json
              ${CMAKE_SOURCE_DIR}/editors/textmate/package.json DESTINATION share/tovek)
install(FILES ${CMAKE_SOURCE_DIR}/examples/tour.tvk ${CMAKE_SOURCE_DIR}/examples/tour-part.tvk
              ${CMAKE_SOURCE_DIR}/examples/tour-notes.txt ${CMAKE_SOURCE_DIR}/examples/tour.scr
        DESTINATION ${TOVEK_DOC_DIR}/examples)

# The classroom server's service, naming the program where this install puts it (make install's
# prefix, or /usr in the package), and its settings in /etc/default, which an install never
# overwrites once an administrator has them (in the package, a conffile).
install(CODE "set(TOVEK_SERVICE_IN ${TOVEK_PACKAGING}/tovek-classroom.service.in)
              set(TOVEK_SERVICE ${CMAKE_BINARY_DIR}/packaging/tovek-classroom.service)
              set(TOVEK_DEFAULTS ${TOVEK_PACKAGING}/tovek-classroom.default)")
install(CODE [[
    set(TOVEK_BIN_DIR ${CMAKE_INSTALL_PREFIX}/bin)
    configure_file(${TOVEK_SERVICE_IN} ${TOVEK_SERVICE} @ONLY)
    file(INSTALL ${TOVEK_SERVICE} DESTINATION ${CMAKE_INSTALL_PREFIX}/lib/systemd/system)
    if(NOT EXISTS "$ENV{DESTDIR}/etc/default/tovek-classroom")
        file(INSTALL ${TOVEK_DEFAULTS} DESTINATION /etc/default RENAME tovek-classroom
             FILE_PERMISSIONS OWNER_READ OWNER_WRITE)
    endif()
]])

# The package's copyright and changelog, in Debian's places and forms (also in make install's
# tree, where they do no harm). The changelog's entry carries the project's version.
string(TIMESTAMP TOVEK_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${TOVEK_PACKAGING}/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog.Debian @ONLY)
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
    COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/packaging/changelog.Debian
    DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.Debian)
add_custom_target(tovek_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
install(FILES ${TOVEK_PACKAGING}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
        DESTINATION ${TOVEK_DOC_DIR})
install(FILES ${TOVEK_PACKAGING}/lintian-overrides DESTINATION share/lintian/overrides RENAME tovek)

# After a make install on this machine (not into a DESTDIR), the file manager learns of the
# lesson type and of the program that opens it.
install(CODE [[
    if("$ENV{DESTDIR}" STREQUAL "")
        foreach(tool_and_folder "update-mime-database;share/mime" "update-desktop-database;share/applications")
            list(GET tool_and_folder 0 tool)
            list(GET tool_and_folder 1 folder)
            find_program(tool_path ${tool})
            if(tool_path)
                execute_process(COMMAND ${tool_path} "${CMAKE_INSTALL_PREFIX}/${folder}")
            endif()
            unset(tool_path CACHE)
        endforeach()
    endif()
]])

# make uninstall (the Makefile) runs packaging/uninstall.cmake on its copy of the manifest.

# The Debian package: tovek_VERSION-1_ARCH.deb in the build folder, its dependencies found by
# dpkg-shlibdeps from the binaries, plus the console fonts that are read at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovek)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT ${TOVEK_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interpreter for lesson programs on an emulated PC screen")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "tovek runs lesson programs: small text files in which a teacher writes a\n"
    "lesson, with text for the student, questions whose answers are judged and\n"
    "scored in ten counters, jumps and branches on the scores, drills, calls to\n"
    "other lessons and a record sheet of the student's work. Lessons run on an\n"
    "emulated PC screen, in a desktop window, in a terminal, or headless for\n"
    "scripts and tests.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS console-setup-linux)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${TOVEK_PACKAGING}/conffiles)
include(CPack)
