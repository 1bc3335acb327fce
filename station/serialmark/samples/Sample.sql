-- The sample job: a serial number with the year, month and day (its counter restarts daily), two text lines
-- and a logo. Its Log starts with the LOG FILE INIT row that holds the first number engraved.
CREATE TABLE JobParameters (Diameter REAL, Units INTEGER, XReps INTEGER, XIncrement REAL, YReps INTEGER,
    YIncrement REAL, Feedrate REAL);
CREATE TABLE SerialNumber (Priority INTEGER, SNRule TEXT, Pause INTEGER, XPos REAL, YPos REAL, Height REAL,
    XRef TEXT, YRef TEXT, Spindle TEXT, Font TEXT, Rotation INTEGER);
CREATE TABLE TextItems (Priority INTEGER, TheText TEXT, Pause INTEGER, XPos REAL, YPos REAL, Height REAL,
    XRef TEXT, YRef TEXT, Spindle TEXT, Font TEXT, Rotation INTEGER);
CREATE TABLE GraphicItems (Priority INTEGER, GraphicFile TEXT, Pause INTEGER, XPos REAL, YPos REAL, Height REAL,
    Spindle TEXT, Rotation INTEGER);
CREATE TABLE Log (EventTime TEXT, UserID TEXT, SerialNumber TEXT, CycleTime INTEGER, Status TEXT);
CREATE TABLE Version (Version TEXT);

INSERT INTO Version VALUES ('4.23');
INSERT INTO JobParameters VALUES (0.0, 0, 1, 0.0, 1, 0.0, 1500.0);
INSERT INTO SerialNumber VALUES (5, 'SN%5X%1X%4X-%R4d', 0, 10.0, 5.0, 3.0, 'Left', 'Bottom', 'Left', 'ROMANS', 0);
INSERT INTO TextItems VALUES (9, 'CNC SUITE', 0, 10.0, 20.0, 4.0, 'Left', 'Bottom', 'Left', 'ROMANS', 0);
INSERT INTO TextItems VALUES (1, 'MADE IN TEST', 0, 10.0, 0.5, 2.0, 'Left', 'Bottom', 'Left', 'ROMANS', 0);
INSERT INTO GraphicItems VALUES (7, 'logo.plt', 0, 60.0, 5.0, 20.0, 'Left', 0);
INSERT INTO Log VALUES ('2026-12-01 08:00:00', NULL, 'SN26M01-0001', NULL, 'LOG FILE INIT');
