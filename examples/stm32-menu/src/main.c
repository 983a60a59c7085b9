/* The menu on a 128x64 SSD1306 OLED driven by an STM32F103 ("blue pill") over
 * SPI1, registers written directly so that no vendor library is needed:
 *   PA5 SCK, PA7 MOSI (SPI1), PA4 CS, PA3 D/C, PA2 RES, at the reset clock
 *   (8 MHz HSI). */
#include <stdint.h>

#include "menu.h"
#include "page_buffer.h"

#define REG(address) (*(volatile uint32_t *)(address))

#define RCC_APB2ENR REG(0x40021018u)
#define GPIOA_CRL REG(0x40010800u)
#define GPIOA_BSRR REG(0x40010810u)
#define SPI1_CR1 REG(0x40013000u)
#define SPI1_SR REG(0x40013008u)
#define SPI1_DR REG(0x4001300Cu)

#define RCC_IOPAEN (1u << 2)
#define RCC_SPI1EN (1u << 12)
#define SPI_SR_TXE (1u << 1)
#define SPI_SR_BSY (1u << 7)

#define PIN_RES 2
#define PIN_DC 3
#define PIN_CS 4

static void pin(int number, int high)
{
    GPIOA_BSRR = high ? (1u << number) : (1u << (number + 16));
}

static void wait(volatile uint32_t loops)
{
    while (loops-- != 0) {
    }
}

static void spi_start(void)
{
    RCC_APB2ENR |= RCC_IOPAEN | RCC_SPI1EN;
    /* PA2..PA4 push-pull outputs (0x2), PA5 and PA7 alternate push-pull (0xB). */
    GPIOA_CRL = (GPIOA_CRL & 0x0F0000FFu) | 0xB0B22200u;
    pin(PIN_CS, 1);
    /* Master, clock / 8, mode 0, software chip select, enabled. */
    SPI1_CR1 = (1u << 2) | (2u << 3) | (1u << 8) | (1u << 9) | (1u << 6);
}

static void spi_send(uint8_t byte)
{
    while ((SPI1_SR & SPI_SR_TXE) == 0) {
    }
    SPI1_DR = byte;
}

static void spi_finish(void)
{
    while ((SPI1_SR & SPI_SR_TXE) == 0) {
    }
    while ((SPI1_SR & SPI_SR_BSY) != 0) {
    }
}

static void oled_commands(const uint8_t *bytes, int count)
{
    pin(PIN_DC, 0);
    pin(PIN_CS, 0);
    while (count-- > 0) {
        spi_send(*bytes++);
    }
    spi_finish();
    pin(PIN_CS, 1);
}

static void oled_start(void)
{
    static const uint8_t start[] = {
        0xAE,       /* display off */
        0xA8, 0x3F, /* 64 rows */
        0xA1, 0xC8, /* column 0 at the left, row 0 at the top, as most modules are mounted */
        0x8D, 0x14, /* charge pump on */
        0x20, 0x00, /* horizontal addressing: the page buffer in one go */
        0xAF,       /* display on */
    };
    pin(PIN_RES, 0);
    wait(10000);
    pin(PIN_RES, 1);
    wait(10000);
    oled_commands(start, sizeof start);
}

static void oled_show(const uint8_t *buffer)
{
    static const uint8_t window[] = {0x21, 0, 127, 0x22, 0, 7};
    unsigned i;
    oled_commands(window, sizeof window);
    pin(PIN_DC, 1);
    pin(PIN_CS, 0);
    for (i = 0; i < SCREEN_PAGES * SCREEN_WIDTH; ++i) {
        spi_send(buffer[i]);
    }
    spi_finish();
    pin(PIN_CS, 1);
}

int main(void)
{
    int selected = 0;
    spi_start();
    oled_start();
    for (;;) {
        menu_draw(selected);
        oled_show(page_buffer);
        wait(4000000);
        selected = (selected + 1) % MENU_ITEM_COUNT;
    }
}
