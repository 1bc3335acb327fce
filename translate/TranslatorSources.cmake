# The translator's own sources, named once: the Translate library builds them, and the fuzz harnesses that reach
# the translator build them again with their sanitizers (a list kept in each place fell behind a new file).
set(TRANSLATOR_SOURCES)
foreach(source
        CCNCToolCompensation.cpp
        CCNCLeadIn.cpp
        ContourAheadStore.cpp
        ProgrammedElement.cpp
        OffsetMeeting.cpp
        CCNCTranslator.cpp
        COutputDevice.cpp
        CMotionDevice.cpp
        CncWords.cpp
        CPlotConverter.cpp
        CToolCompTable.cpp
        CTranslator.cpp
        CVideoDevice.cpp
        SplineMoments.cpp)
    list(APPEND TRANSLATOR_SOURCES ${CMAKE_CURRENT_LIST_DIR}/${source})
endforeach()
