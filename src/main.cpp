#include <unistd.h>

#include <cstdio>

#include "quorlan.h"
#include "run_state.h"

int main() {
  quorlan::run_state state;
  state.console.attach(STDOUT_FILENO, "standard output");
  return quorlan::run_quorlan(state, stdin);
}
