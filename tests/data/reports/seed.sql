-- The inventory that the report tests render: four computers and three software products.
-- ALPHA (1): active, two processors of different names, 2 x 4 GiB memory and a flash module
--   that the general summary leaves out, a local and a network logical disk, an adapter that
--   is not connected, an older scan of its operating system.
-- BETA (2): inactive.
-- GAMMA (3): active, its latest scan lacks operating system, BIOS and processor (the scan
--   before it had them).
-- <b>& (4): active, texts that are HTML markup.
INSERT INTO computer (__id,_ip,_computer_name,_current_username,_status,_cpu_number,_physical_total_memory,_physical_used_slot,_physical_slot,_hd_number,_hd_space,_hd_freespace,_password) VALUES
 (1,'10.0.0.1','ALPHA','ann',1,2,8589934592,2,4,1,80000000000,40000000000,'enc1:secret'),
 (2,'10.0.0.2','BETA','bob',0,1,2147483648,1,2,1,250059350016,100000000000,''),
 (3,'10.0.0.3','GAMMA','cy',1,1,1073741824,1,1,1,1000204886016,999999999,''),
 (4,'10.0.0.4','<b>&','<b>&',1,1,1207959552,1,1,0,0,0,'');
INSERT INTO ci_operatingsystem (_computer_id,_mostupdate,_Caption,_Version,_CSDVersion,_SerialNumber,_RegisteredUser,_PRIMARY) VALUES
 (1,0,'Old OS','11','','SN-OLD','ann',1),
 (1,1,'Debian GNU/Linux','12','SP0','SN-1','ann',1),
 (2,1,'Debian GNU/Linux','11','','SN-2','bob',1),
 (3,0,'Gamma OS','1','','SN-3','cy',1),
 (4,1,'<b>&','<b>&','','<b>&','<b>&',0);
INSERT INTO ci_bios (_computer_id,_mostupdate,_Caption,_Name,_SMBIOSBIOSVersion) VALUES
 (1,1,'BIOS A','BIOS A','1.2'),
 (2,1,'BIOS B','BIOS B','2.0'),
 (3,0,'BIOS G','BIOS G','0.1'),
 (4,1,'<b>&','<b>&','<b>&');
INSERT INTO ci_processor (_computer_id,_mostupdate,_Name,_L2CacheSize) VALUES
 (1,1,' CPU X ',512),
 (1,1,'CPU Y',1024),
 (1,0,'CPU OLD',256),
 (2,1,'CPU B',256),
 (3,0,'CPU G',128),
 (4,1,'<b>&',64);
INSERT INTO ci_physicalmemory (_computer_id,_mostupdate,_BankLabel,_Capacity,_MemoryType) VALUES
 (1,1,'BANK 0',4294967296,0),
 (1,1,'BANK 1',4294967296,24),
 (1,1,'FLASH',1048576,11),
 (2,1,'BANK 0',2147483648,0),
 (3,1,'BANK 0',1073741824,0),
 (4,1,'<b>&',1207959552,0);
INSERT INTO ci_diskdrive (_computer_id,_mostupdate,_Name,_Caption,_Capabilities,_Size) VALUES
 (1,1,'/dev/sda','Disk A','3|4',80000000000),
 (2,1,'/dev/sda','Disk B','3|4',250059350016),
 (3,1,'/dev/sda','Disk G','3|4',1000204886016);
INSERT INTO ci_logicaldisk (_computer_id,_mostupdate,_Name,_Size,_MediaType) VALUES
 (1,1,'C:',50000000000,12),
 (1,1,'N:',9000000000,0),
 (1,1,'D:',30000000000,12),
 (4,1,'<b>&',1024,12);
INSERT INTO ci_cdromdrive (_computer_id,_mostupdate,_Name,_Drive,_Caption) VALUES
 (1,1,'DVD-RW','E:','DVD Drive');
INSERT INTO ci_baseboard (_computer_id,_mostupdate,_Manufacturer,_Product) VALUES
 (1,1,' Maker ','Board 1'),
 (1,1,'Second','Board'),
 (2,1,'Maker','Board 2');
INSERT INTO ci_desktopmonitor (_computer_id,_mostupdate,_Name,_Caption,_PixelsPerXLogicalInch,_PixelsPerYLogicalInch) VALUES
 (1,1,'Monitor 1','Monitor 1',96,96);
INSERT INTO ci_videocontroller (_computer_id,_mostupdate,_Caption) VALUES (1,1,'Video 1');
INSERT INTO ci_sounddevice (_computer_id,_mostupdate,_Caption) VALUES (1,1,'Sound 1');
INSERT INTO ci_networkadapter (_computer_id,_mostupdate,_Name,_Description,_Availability,_NetConnectionStatus) VALUES
 (1,1,'eth0','Ethernet 0',3,2),
 (1,1,'eth1','Ethernet 1',3,0),
 (4,1,'<b>&','<b>&',3,2);
INSERT INTO ci_installedsoftwares (_computer_id,_mostupdate,_DisplayName,_DisplayVersion,_Publisher) VALUES
 (1,1,'bash','5.2','Debian'),
 (1,1,'coreutils','9.1','Debian'),
 (4,1,'<b>&','1.0','<b>&');
INSERT INTO ci_installedpacks (_computer_id,_mostupdate,_DisplayName,_DisplayVersion) VALUES
 (1,1,'Update 1','1');
INSERT INTO ci_process (_computer_id,_mostupdate,_Name) VALUES
 (1,1,'init'),
 (1,0,'old process');
INSERT INTO ci_driver (_computer_id,_mostupdate,_name) VALUES
 (1,1,'ext4'),
 (3,1,'xfs');
INSERT INTO ci_serialport (_computer_id,_mostupdate,_Binary_) VALUES
 (1,1,1);
INSERT INTO software_inventory (_DisplayName,_DisplayVersion,_Publisher,_no_of_available_license,_no_of_used_license) VALUES
 ('bash','5.2','Debian',10,1),
 ('coreutils','9.1',' Debian ',0,1),
 ('<b>&','1.0','<b>&',1,1);
