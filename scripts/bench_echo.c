/* The bare echo loop the door's key-to-echo latency is compared with: poll,
   read one byte, write it back. */
#include <poll.h>
#include <unistd.h>

int main(void) {
  struct pollfd in = {0, POLLIN, 0};
  unsigned char byte;
  for (;;) {
    if (poll(&in, 1, -1) < 0) return 1;
    if (read(0, &byte, 1) != 1) return 0;
    if (write(1, &byte, 1) != 1) return 0;
  }
}
