/* The floor an idle door is measured against: a loop that does nothing but
   wait in poll() on its standard input with a one-second time-out. */
#include <poll.h>

int main(void) {
  struct pollfd p = {0, POLLIN, 0};
  for (;;) {
    if (poll(&p, 1, 1000) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) return 0;
  }
}
