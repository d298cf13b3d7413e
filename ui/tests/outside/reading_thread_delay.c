/* Preloaded into the program by test_closing_while_reading.py: holds Qt's Wayland reading
 * threads up for 30 ms each time one wakes from a wait, as a busy machine holds a thread up
 * at times, between its wake-up and its look at why it was woken. A window that closes then
 * ends the program while the thread that reads for the main thread has not yet taken the
 * main thread's last announced read. Other threads of the program are not held up. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <string.h>
#include <time.h>

int pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex) {
    static int (*wait)(pthread_cond_t*, pthread_mutex_t*);
    if (!wait)
        wait = (int (*)(pthread_cond_t*, pthread_mutex_t*))dlvsym(RTLD_NEXT, "pthread_cond_wait",
                                                                   "GLIBC_2.3.2");
    const int result = wait(condition, mutex);
    /* Qt names the threads after their class, cut to the 15 characters Linux keeps. */
    char name[16] = "";
    pthread_getname_np(pthread_self(), name, sizeof name);
    if (strcmp(name, "WaylandEventThr") == 0) {
        const struct timespec held = {0, 30 * 1000 * 1000};
        nanosleep(&held, NULL);
    }
    return result;
}
