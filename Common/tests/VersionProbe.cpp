// A module of its own, so that the version reader has a second module file to read.
extern "C" int CommonVersionProbe()
{
    return 42;
}
