#pragma once
// The values of the station tools' configuration store, one line each: the key that holds the value, its
// name, its kind, what a read gives when the value (or its key) is missing, and the longest string a read
// takes. CConfigRegistry builds its descriptors and its named accessors from these lists.
//
//   CONFIG_VALUE(key, Name, kind, missing, limit)       kind String or Number
//   CONNECTION_VALUE(Name, kind, missing, limit)

#define CNCSUITE_CONFIG_VALUES(CONFIG_VALUE)                                 \
    CONFIG_VALUE(Root, SelectedWorkspace, String, 0, 254)                    \
    CONFIG_VALUE(Root, SelectedConnection, String, 0, 254)                   \
    CONFIG_VALUE(Dnc, Path, String, 0, 254)                                  \
    CONFIG_VALUE(Dnc, HistoryFile, String, 0, 254)                           \
    CONFIG_VALUE(Dnc, ProgRefPath, String, 0, 254)                           \
    CONFIG_VALUE(Dnc, JobQFile, String, 0, 254)                              \
    CONFIG_VALUE(Dnc, HPGLExtension, String, 0, 254)                         \
    CONFIG_VALUE(Dnc, CNCExtension, String, 0, 254)                          \
    CONFIG_VALUE(Dnc, TarvoExtension, String, 0, 254)                        \
    CONFIG_VALUE(Rq, Quickfeed, Number, 0, 0)                                \
    CONFIG_VALUE(Rq, StripComments, Number, 0, 0)                            \
    CONFIG_VALUE(Rq, NVRAMRefresh, Number, 0, 0)                             \
    CONFIG_VALUE(Rq, SecureDownloads, Number, 0, 0)                          \
    CONFIG_VALUE(Rq, FontName, String, 0, 254)                               \
    CONFIG_VALUE(Rq, FontStyle, String, 0, 254)                              \
    CONFIG_VALUE(Rq, FontHeight, Number, 0, 0)                               \
    CONFIG_VALUE(Rq, FontWeight, Number, 0, 0)                               \
    CONFIG_VALUE(Rq, FontItalic, Number, 0, 0)                               \
    CONFIG_VALUE(Rq, FontColorNormal, Number, 0, 0)                          \
    CONFIG_VALUE(Rq, FontColorErrors, Number, 0, 0)                          \
    CONFIG_VALUE(Rq, FontColorNonPrint, Number, 0, 0)                        \
    CONFIG_VALUE(Rq, UseTranslator, Number, 0, 0)                            \
    CONFIG_VALUE(Rq, DefaultConnection, String, 0, 254)                      \
    CONFIG_VALUE(Rq, FolderloopInboxDir, String, 0, 254)                     \
    CONFIG_VALUE(Rq, FolderloopOutboxDir, String, 0, 254)                    \
    CONFIG_VALUE(Rq, FolderloopRefreshTime, Number, 0, 0)                    \
    CONFIG_VALUE(Rq, FolderloopEmptyOutbox, Number, 0, 0)

#define CNCSUITE_CONNECTION_VALUES(CONNECTION_VALUE)                         \
    CONNECTION_VALUE(Description, String, 0, 254)                            \
    CONNECTION_VALUE(Port, String, 0, 68)                                    \
    CONNECTION_VALUE(IP, String, 0, 68)                                      \
    CONNECTION_VALUE(Type, Number, 0, 0)                                     \
    CONNECTION_VALUE(Baud, Number, 0, 0)                                     \
    CONNECTION_VALUE(Parity, Number, -1, 0)                                  \
    CONNECTION_VALUE(IPPort, Number, 0, 0)
