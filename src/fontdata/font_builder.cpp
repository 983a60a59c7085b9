// The font builder renders the four font data files from system fonts.
