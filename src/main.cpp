// The player's entry point.
#include <cstdio>

int main(int, char**) {
  std::fprintf(stderr, "halvorine: the player cannot run games yet\n");
  return 0;
}
