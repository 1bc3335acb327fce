PU;
