// The program's entry point. The program module fills the application
// frame's settings and runs it; until that lands this only names itself.
#include <cstdio>

int main()
{
    std::puts("TAVO - Database Viewer v1.0b (BETA 1)");
    return 0;
}
