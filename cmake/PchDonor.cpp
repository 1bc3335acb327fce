// The program whose precompiled headers the test programs reuse; it does nothing itself.
int main()
{
    return 0;
}
