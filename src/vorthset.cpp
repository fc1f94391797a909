// vorthset: the sysop's setup utility for the game directory it is run in.
#include <cstdio>

int main() {
    std::printf("Vorthelion setup\n");
    return 0;
}
