/* The least an STM32F103 needs before main: the vector table's first two
 * entries, .data copied from flash, .bss cleared. */
#include <stdint.h>

extern uint32_t _sidata, _sdata, _edata, _sbss, _ebss, _estack;
int main(void);

void reset_handler(void)
{
    uint32_t *from = &_sidata;
    uint32_t *to = &_sdata;
    while (to < &_edata) {
        *to++ = *from++;
    }
    for (to = &_sbss; to < &_ebss; ++to) {
        *to = 0;
    }
    main();
    for (;;) {
    }
}

/* The initial stack pointer, then the reset handler (its address is odd: Thumb). */
__attribute__((section(".isr_vector"), used)) static const uintptr_t vectors[] = {
    (uintptr_t)&_estack,
    (uintptr_t)reset_handler,
};
