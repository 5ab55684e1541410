# What keeps a build of this project short on a small machine: headers that nearly every file
# includes are parsed once per target (precompiled), files are compiled in batches (unity), and
# lld links. Each can be switched off to check that the code does not depend on it.

option(RUV_PCH "Precompile the Qt, QCoro and standard headers that nearly every file includes" ON)
option(RUV_UNITY "Compile the libraries' sources in batches (unity build)" ON)
option(RUV_LLD "Link with lld when the compiler accepts it" ON)

if(RUV_LLD)
    include(CheckLinkerFlag)
    check_linker_flag(CXX -fuse-ld=lld RUV_LINKER_LLD_WORKS)
    if(RUV_LINKER_LLD_WORKS)
        add_link_options(-fuse-ld=lld)
    endif()
endif()

# Moc runs as soon as the sources exist, instead of after every library the target links, and
# reads only the project's own headers (see cmake/moc-project-includes.sh.in).
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)
option(RUV_FAST_MOC "Let moc read only the project's own headers" ON)
if(RUV_FAST_MOC AND CMAKE_HOST_UNIX)
    get_target_property(RUV_QT_MOC Qt6::moc IMPORTED_LOCATION)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/moc-project-includes.sh.in
        ${PROJECT_BINARY_DIR}/moc-project-includes.sh
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
        WORLD_READ WORLD_EXECUTE @ONLY)
    set(RUV_MOC_EXECUTABLE ${PROJECT_BINARY_DIR}/moc-project-includes.sh)
endif()

set(RUV_PCH_CORE
    <algorithm> <chrono> <functional> <memory> <optional> <utility>
    <QByteArray> <QDateTime> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QJsonValue>
    <QList> <QObject> <QPointer> <QSet> <QString> <QStringList> <QTimer> <QUrl> <QVariant>
    <QNetworkAccessManager> <QNetworkReply> <QNetworkRequest>
    <QCoroTask> <QCoroSignal> <QCoroNetworkReply>)
set(RUV_PCH_GUI ${RUV_PCH_CORE}
    <QAbstractButton> <QApplication> <QColor> <QEvent> <QFont> <QFrame> <QHBoxLayout> <QImage>
    <QLabel> <QLineEdit> <QPainter> <QPainterPath> <QPixmap> <QPushButton> <QScrollArea>
    <QStackedWidget> <QToolButton> <QVBoxLayout> <QWidget>)
set(RUV_PCH_STANDIN ${RUV_PCH_CORE}
    <QAbstractHttpServer> <QHttpServerRequest> <QHttpServerResponder> <QTcpSocket> <QWebSocket>
    <QWebSocketServer>)
set(RUV_PCH_TESTS ${RUV_PCH_GUI} <QSignalSpy> <QTest>
    <QAbstractHttpServer> <QHttpServerRequest> <QHttpServerResponder>)

# Gives the target its own precompiled header made of the listed headers.
function(ruv_precompile target)
    if(RUV_PCH)
        target_precompile_headers(${target} PRIVATE ${ARGN})
    endif()
endfunction()

# Lets the target use another's precompiled header; both must be built with the same flags and
# definitions. CMake compiles every file that uses one with -Winvalid-pch, so with -Werror a
# header the compiler would silently skip stops the build instead.
function(ruv_precompile_like target donor)
    if(RUV_PCH)
        target_precompile_headers(${target} REUSE_FROM ${donor})
    endif()
endfunction()

# GCC's -Wsubobject-linkage guards headers: a class defined in one whose member has a type from
# an anonymous namespace. A batch includes its .cpp files as if they were headers, so there the
# check fires on every file-local type and on the frames GCC builds for coroutines. It stays on
# for everything compiled one file at a time (tests, tools, main), and those include the
# libraries' headers, which keeps them checked.
function(ruv_unity target)
    if(RUV_UNITY)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ARGN})
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
    endif()
endfunction()

# Gives every target of the directory and those below it the moc above.
function(ruv_finish_targets directory)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(automoc ${target} AUTOMOC)
        if(NOT automoc)
            continue()
        endif()
        if(RUV_MOC_EXECUTABLE)
            set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${RUV_MOC_EXECUTABLE})
        endif()
    endforeach()
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        ruv_finish_targets(${subdirectory})
    endforeach()
endfunction()
