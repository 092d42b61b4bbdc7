#include <cstdio>
int main() { std::puts("duvora-cli: not ready"); return 0; }
